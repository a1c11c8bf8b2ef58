/*
 * Shows or writes the default search settings and refuses any change to them. Each command builds
 * its own Settings, uses it and lets it go at the end of Execute. Tokenizer, unknown-name and file
 * errors all become a refused command.
 */
#include "interfaces/commands/settings_commands.h"

#include <vector>

#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "optimize/settings.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;
using OptimizeInterface::Settings;

void Command_DisplaySettingVariables::Execute(GameContext&) {
  // 1.
  const Settings settings;
  std::string text;
  if (arguments == T::CMD_ALL) {
    // 2.
    settings.ToString(text);
  } else {
    // 3. Pieces between ";" with the quote rules of input lines; every name
    //    is looked up before anything is written.
    std::vector<std::string> names;
    try {
      // Bad quoting raises tokenize_exception, so the command is refused before any setting is
      // looked at.
      names = ZoraxUtils::tokenize(arguments, ";", "\"'", "\"'", "");
    } catch (const ZoraxUtils::tokenize_exception&) {
      throw ErrorCommand(true, T::ERR_TOKENIZE_INPUT, name);
    }
    try {
      // This overload throws UnknownVariable for a name it cannot find, so text is never printed
      // partly filled.
      settings.ToString(names, text);
    } catch (const Settings::UnknownVariable& e) {
      throw ErrorCommand(true, e.message(), name);
    }
  }
  // 4. One message.
  Print(text);
  // 5.
  done = true;
}

void Command_WriteSearchSettings::Execute(GameContext&) {
  try {
    Settings().WriteToFile(file_name);
  } catch (const Settings::IO_Exception& e) {
    throw ErrorCommand(true, T::ERR_WRITE_SETTINGS_FILE + ": " + e.message(), name);
  }
  done = true;
}

void Command_ModifySettingVariables::Execute(GameContext&) {
  // Refused every time, whatever the arguments, since the settings of this build are fixed.
  throw ErrorCommand(true, Settings::FixedSettingsReason(), name);
}

void Command_ReadSearchSettings::Execute(GameContext&) {
  throw ErrorCommand(true, Settings::FixedSettingsReason(), name);
}

}  // namespace ZoraxInterfaces
