// Fuzz target of the settings-file reader. The input is written as a
// settings file and read; the reading either fails with one of the
// registry's errors or gives settings whose file, written and read again,
// gives the same settings. Each "name=value" line of the input is also set
// on a registry of defaults: a value taken reads back as a text that sets
// the same value.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "optimize/settings.h"

namespace {

using OptimizeInterface::Settings;

constexpr std::size_t MAX_INPUT = 32768;

void CheckFileRoundTrip(const Settings& settings) {
  std::string text;
  settings.ToString(text);
  // The text of WriteToFile, without its synchronised replacement of the
  // file, which would make every input wait for the disk.
  const std::string path = ZoraxFuzz::WorkingDirectory() + "/written.txt";
  FUZZ_CHECK(ZoraxFuzz::WriteFile(path, text), "cannot write " + path);
  try {
    Settings reread(path);
    std::string again;
    reread.ToString(again);
    FUZZ_CHECK(again == text, "written settings read back otherwise");
  } catch (const Settings::SettingsException& e) {
    ZoraxFuzz::Fail(__FILE__, __LINE__, "written settings do not read back: " + e.message());
  }
}

void SetLines(const std::string& input) {
  Settings settings;
  std::istringstream in(input);
  std::string name;
  std::string value;
  for (int line = 0; line < 400 && in.good(); ++line) {
    try {
      if (!Settings::ReadLine(in, name, value)) continue;
    } catch (const Settings::IO_Exception&) {
      continue;
    }
    try {
      settings.SetValueFromString(name, value);
    } catch (const Settings::UnknownVariable&) {
      continue;
    } catch (const Settings::InvalidData&) {
      continue;
    }
    const std::string text = settings.GetValueAsString(name);
    try {
      settings.SetValueFromString(name, text);
    } catch (const Settings::SettingsException& e) {
      ZoraxFuzz::Fail(__FILE__, __LINE__,
                      "the value text '" + text + "' of " + name + " is refused: " + e.message());
    }
    FUZZ_CHECK(settings.GetValueAsString(name) == text, "the value of " + name + " changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ZoraxFuzz::DisableLog();
  // The reader warns of missing variables on standard output.
  ZoraxFuzz::DiscardStandardOutput();
  ZoraxFuzz::WorkingDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MAX_INPUT) return 0;
  const std::string input(ZoraxFuzz::AsText(data, size));
  const std::string path = ZoraxFuzz::WorkingDirectory() + "/settings.txt";
  FUZZ_CHECK(ZoraxFuzz::WriteFile(path, input), "cannot write " + path);
  try {
    Settings settings(path);
    CheckFileRoundTrip(settings);
  } catch (const Settings::SettingsException&) {
    // Refused as a whole.
  }
  SetLines(input);
  return 0;
}
