// The settings file: the writer, the line reader and the reading
// constructor of Settings.
#include <sys/stat.h>

#include <fstream>
#include <istream>

#include "foundation/logfile.h"
#include "foundation/replacing_file_writer.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "optimize/settings.h"

namespace OptimizeInterface {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Holding the output lock: the expected/received note before the first
// missing variable, then the warning for this one.
void WarnMissingVariable(const DataType& variable, const std::string& received_name,
                         bool first_miss) {
  OutputLock lock;
  if (first_miss) {
    PrintPiece(ZoraxTexts::SETTINGS_EXPECTED_VARIABLE);
    PrintPiece(variable.Name());
    PrintPiece(ZoraxTexts::SETTINGS_RECEIVED_VARIABLE);
    PrintPiece(received_name);
    PrintPiece('\n');
  }
  PrintPiece(ZoraxTexts::SETTINGS_MISSING_VARIABLE);
  PrintPiece(variable.Name());
  PrintPiece(ZoraxTexts::SETTINGS_MISSING_VARIABLE_DEFAULT);
  PrintPiece(variable.ToString());
  PrintPiece(ZoraxTexts::SETTINGS_MISSING_VARIABLE_END);
}

}  // namespace

void Settings::WriteToFile(const std::string& file_name) const {
  std::string text;
  ToString(text);
  switch (ZoraxUtils::ReplaceFileContents(file_name, text)) {
    case ZoraxUtils::ReplaceFileResult::OK:
      return;
    case ZoraxUtils::ReplaceFileResult::OPEN_FAILED:
      throw IO_Exception(ZoraxTexts::SETTINGS_OPEN_FILE + file_name);
    case ZoraxUtils::ReplaceFileResult::WRITE_FAILED:
      throw IO_Exception(ZoraxTexts::SETTINGS_WRITE_FILE + file_name);
  }
}

bool Settings::ReadLine(std::istream& in, std::string& name, std::string& value_text) {
  std::string line;
  if (!std::getline(in, line)) line.clear();  // the end of the input reads as an empty line
  const std::size_t separator = line.find('=');
  if (separator != std::string::npos) {
    name = line.substr(0, separator);
    value_text = line.substr(separator + 1);
    return true;
  }
  if (!TrimChars(line).empty()) throw IO_Exception(ZoraxTexts::SETTINGS_SEPARATOR_MISSING);
  name = ZoraxTexts::MSG_INVALID;
  value_text = ZoraxTexts::MSG_INVALID;
  return false;
}

Settings::Settings(const std::string& file_name) {
  // A directory opens as a stream that reads nothing; it is no settings file.
  std::ifstream in(file_name, std::ios::binary);
  if (!in.is_open() || IsDirectory(file_name))
    throw IO_Exception(ZoraxTexts::SETTINGS_OPEN_FILE + file_name);
  CreateVariablesForReading();
  ReadVariables(in);
}

void Settings::ReadVariables(std::istream& in) {
  std::size_t line_number = 0;
  bool first_miss = true;
  // Built at the first missing variable, for the defaults.
  std::unique_ptr<Settings> defaults;
  std::string name;
  std::string value_text;
  bool entry = false;
  // The line read last has not matched yet: compare it with the next
  // variable instead of reading another.
  bool line_pending = false;

  for (const auto& variable : variables) {
    // 1. The next line, unless the last one is still unmatched.
    if (!line_pending) {
      entry = ReadLine(in, name, value_text);
      ++line_number;
    }
    line_pending = false;

    // 2. The line names this variable: take its value.
    if (entry && name == variable->Name()) {
      try {
        variable->SetFromString(value_text);
      } catch (const DataType::DataTypeException& e) {
        throw InvalidData(ZoraxTexts::SETTINGS_PARSE_ERROR_IN_LINE + std::to_string(line_number) +
                          " (" + e.message() + ")");
      }
      continue;
    }

    // 3. The variable is missing: its default, a warning, and the same line
    //    is compared with the next variable.
    if (!defaults) defaults = std::make_unique<Settings>();
    variable->SetFromString(defaults->GetValueAsString(variable->Name()));
    WarnMissingVariable(*variable, name, first_miss);
    first_miss = false;
    line_pending = true;
  }
  // 4. Lines after the last variable are not read.
}

}  // namespace OptimizeInterface
