// The registry of the search's tunable variables: the ordered list of every
// setting with its default, lookup by name, the display text and the
// settings file (one "name=value" line per variable).
//
// The settings of this build are fixed: they are displayed and written, but
// never changed, and the search does not read them. There is no global
// registry: a user builds one, uses it and destroys it, on one thread.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "optimize/data_type.h"
#include "optimize/setting_definition.h"

namespace OptimizeInterface {

class Settings {
 public:
  // Base of the registry's errors; never thrown itself.
  class SettingsException : public ZoraxException {
   public:
    using ZoraxException::ZoraxException;
  };
  // "unknown variable: <name>".
  class UnknownVariable : public SettingsException {
   public:
    using SettingsException::SettingsException;
  };
  // A value text that a variable rejects.
  class InvalidData : public SettingsException {
   public:
    using SettingsException::SettingsException;
  };
  // The settings file could not be opened, written or read.
  class IO_Exception : public SettingsException {
   public:
    using SettingsException::SettingsException;
  };

  // Whether a command may change a setting: never in this build.
  static constexpr bool SETTINGS_CAN_CHANGE = false;
  // The reason with which "modify_settings" and "read_settings" are refused.
  static const std::string& FixedSettingsReason();

  // Every variable with its default.
  Settings();
  // Reads a settings file (settings_file.cpp): variables missing from the
  // file take their defaults with a warning. Throws IO_Exception when the
  // file cannot be opened or a line has no "=", and InvalidData
  // "Parse error in line #<n> (<reason>)" for a value a variable rejects.
  explicit Settings(const std::string& file_name);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The value text of the named variable; throws UnknownVariable.
  std::string GetValueAsString(const std::string& name) const;
  // Sets the named variable from a value text; throws UnknownVariable, or
  // InvalidData "could not parse new value: <reason>" leaving the value.
  void SetValueFromString(const std::string& name, const std::string& value_text);

  // The display text: for every variable in order its name, "=", its value
  // text and a line feed. Replaces out and returns it.
  std::string& ToString(std::string& out) const;
  // The display text of the named variables, in the order given (a name may
  // repeat). Replaces out and returns it; an unknown name throws
  // UnknownVariable before anything is appended.
  std::string& ToString(const std::vector<std::string>& names, std::string& out) const;

  // Writes the display text as the settings file file_name. The text goes to
  // a new file beside it that replaces file_name only once it is complete,
  // so a failure leaves any earlier file as it was. Throws IO_Exception
  // "could not open file: <file_name>" when the file cannot be created or
  // replaced, "could not write file: <file_name>" when writing it fails.
  void WriteToFile(const std::string& file_name) const;

  // Reads one line (up to a line feed, which is removed, or the end of the
  // input) and splits it at its first "=" into name and value text; neither
  // is trimmed. A line without "=" that holds more than whitespace throws
  // IO_Exception "separator missing ('=')"; a blank line or the end of the
  // input sets both to "invalid" and returns false.
  static bool ReadLine(std::istream& in, std::string& name, std::string& value_text);

  std::size_t Size() const { return variables.size(); }
  // The variable at an index below Size().
  const DataType& Variable(std::size_t index) const { return *variables[index]; }

 private:
  // Fills the list with every variable of the table holding its default.
  void CreateDefaultVariables();
  // Fills the list with every variable of the table, none initialized.
  void CreateVariablesForReading();
  // Reads the variables from an open settings file (settings_file.cpp).
  void ReadVariables(std::istream& in);

  // The variable with exactly that name, or null.
  DataType* Find(const std::string& name) const;

  // In the index order of SETTING_DEFINITIONS; owned.
  std::vector<std::unique_ptr<DataType>> variables;
};

}  // namespace OptimizeInterface
