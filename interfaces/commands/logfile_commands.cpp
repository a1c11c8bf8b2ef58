/*
 * Carries out the log commands. A named or automatically numbered log is opened while the log's
 * output mutex is held, the log can be disabled, and a level text is parsed but only reported.
 * Each failure becomes an ErrorCommand with the command's name, and done is set only after the
 * work has succeeded.
 */
#include "interfaces/commands/logfile_commands.h"

#include <cstdio>
#include <stdexcept>

#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "foundation/text_constants.h"

namespace ZoraxInterfaces {

namespace {

const std::string AUTO_NAME = "auto";
const std::string FALLBACK_NAME = "logfile.max";
constexpr int LAST_NUMBER = 99999;

}  // namespace

std::string NumberedLogfileName(int number) {
  char digits[16];
  // Up to 999 the number is zero-padded to three digits, so 7 gives "logfile.007" and 1000 gives
  // "logfile.1000".
  std::snprintf(digits, sizeof digits, number <= 999 ? "%03d" : "%d", number);
  return std::string("logfile.") + digits;
}

void Command_SetLogfile::Execute(GameContext&) {
  // The mutex is held through the whole search for a free name, so other output that takes this
  // mutex waits until the switch is over.
  std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
  try {
    if (file_name != AUTO_NAME) {
      try {
        logfile.Open(file_name);
      } catch (const Logfile::LogfileIOException& e) {
        throw ErrorCommand(true, e.message(), name);
      }
    } else {
      // 1. The first free numbered name.
      bool opened = false;
      // At most 100000 names (0 through LAST_NUMBER) are tried, and the loop stops at the first
      // one that opens.
      for (int i = 0; i <= LAST_NUMBER && !opened; ++i) {
        const std::string candidate = NumberedLogfileName(i);
        // An existing file is skipped, so an old numbered log is never overwritten.
        if (FileExists(candidate)) continue;
        try {
          logfile.Open(candidate);
          opened = true;
        } catch (const Logfile::LogfileIOException&) {
          // Held by another instance, or not creatable: the next number.
        }
      }
      // 2. The fall-back name, overwritten when it exists.
      if (!opened) {
        try {
          logfile.Open(FALLBACK_NAME);
        } catch (const Logfile::LogfileIOException&) {
          throw ErrorCommand(true, ZoraxTexts::ERR_CREATE_LOGFILE, name);
        }
      }
    }
  } catch (const Logfile::CouldNotWriteHeaderException& e) {
    // The file is open but its first text could not be written.
    throw ErrorCommand(true, e.message(), name);
  }
  done = true;
}

void Command_DisableLogfile::Execute(GameContext&) {
  {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.Disable();
  }
  done = true;
}

void Command_SetLoglevel::Execute(GameContext&) {
  LogLevel level;
  try {
    // An unparsable text is refused before anything is logged.
    level = ParseLogLevel(level_text);
  } catch (const std::invalid_argument&) {
    throw ErrorCommand(true, ZoraxTexts::ERR_PARSE_LOGLEVEL, name);
  }
  PrintLogOnlyMessage("Trying to set logging level to ", LogLevelName(level),
                      " but Logging of parallel actions is disabled. Command will be ignored.\n");
  done = true;
}

}  // namespace ZoraxInterfaces
