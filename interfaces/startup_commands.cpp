// The start-up commands of the command line: each option becomes a command
// line, read by the protocol of the moment and executed once before the main
// loop starts. "logfile" and "no_logfile" are kept and executed last, so that
// the chosen log file holds the whole start-up.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/commands/logfile_commands.h"
#include "interfaces/control_flow.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/user_interface.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

namespace {

// An argument that names no command: a bare "-" or "--", or an empty one.
struct could_not_parse_exception {
  std::string text;
};

// The last "logfile" or "no_logfile" of the command line; without one the
// start-up log text held in memory is dropped.
class DeferredStartupCommand {
 public:
  DeferredStartupCommand(GameContext& context, std::function<void(const std::string&)> on_error)
      : context(context),
        command(std::make_unique<Command_DisableLogfile>(T::CMD_NO_LOGFILE)),
        on_error(std::move(on_error)) {}

  void Replace(std::unique_ptr<Command> next) { command = std::move(next); }

  void Execute() {
    try {
      command->Execute(context);
    } catch (const ErrorCommand& e) {
      on_error(e.message());
    }
    command.reset();
  }

 private:
  GameContext& context;
  std::unique_ptr<Command> command;
  std::function<void(const std::string&)> on_error;
};

bool StartsWithDash(const std::string& text) {
  return !text.empty() && text[0] == '-';
}

// Runs a start-up command once. A command that splits its arguments again
// may find an unclosed quote: that is the same error as on input.
void ExecuteOnce(Command& command, GameContext& context) {
  try {
    command.Execute(context);
  } catch (const ZoraxUtils::tokenize_exception&) {
    throw ErrorCommand(true, T::ERR_TOKENIZE_INPUT, command.Name());
  } catch (const search_request_received_exception&) {
    // No search runs before the main loop.
  }
}

}  // namespace

void UserInterface::ParseCommandLineParameters(const std::vector<std::string>& arguments) {
  // An empty argument fails with an empty error text: the flag, not the
  // text, says that the start-up failed.
  std::string error;
  bool failed = false;
  auto add_error = [&error, &failed](const std::string& message) {
    error += (error.empty() ? "" : "\n") + message;
    failed = true;
  };
  DeferredStartupCommand deferred(*context, add_error);
  bool quit = false;
  try {
    std::size_t i = 0;
    while (i < arguments.size()) {
      // 1.
      const std::string& a = arguments[i];
      std::size_t prefix = 0;
      if (a.compare(0, 2, "--") == 0) {
        if (a == "--") throw could_not_parse_exception{a};
        prefix = 2;
      } else if (StartsWithDash(a)) {
        if (a == "-") throw could_not_parse_exception{a};
        prefix = 1;
      } else {
        std::fputs((T::MSG_EXPECTING_DASH + "\"" + a + "\"" + T::MSG_CONTINUING + "\n").c_str(),
                   stderr);
        if (a.empty()) throw could_not_parse_exception{a};
      }
      std::string name = a.substr(prefix);
      // 2.
      std::vector<std::string> parameters;
      for (++i; i < arguments.size() && !StartsWithDash(arguments[i]); ++i)
        parameters.push_back(arguments[i]);
      // 3. "=" from the second to the second-to-last character.
      if (name.size() > 2) {
        const std::size_t equals = name.find('=', 1);
        if (equals != std::string::npos && equals + 1 < name.size()) {
          parameters.insert(parameters.begin(), name.substr(equals + 1));
          name.resize(equals);
        }
      }
      // 4.
      if (!T::STARTUP_COMMAND_NAMES.Contains(name)) {
        error = name;
        failed = true;
        break;
      }
      // 5.
      if (T::FORCE_FIRST_COMMANDS.Contains(name))
        ExecuteOnce(*context->GetProtocol().ReadCommand(T::CMD_FORCE), *context);
      // 6.
      std::string line = name;
      for (const std::string& parameter : parameters) line += " " + parameter;
      LogOnly(T::LOG_EXECUTING_STARTUP_COMMAND + line);
      // 7.
      if (name == T::CMD_HELP) {
        context->GetProtocol().PrintStartupHelp();
      } else {
        std::unique_ptr<Command> command = context->GetProtocol().ReadCommand(line);
        if (T::DEFERRED_COMMANDS.Contains(name)) {
          deferred.Replace(std::move(command));
        } else {
          try {
            ExecuteOnce(*command, *context);
          } catch (const IgnorableErrorCommand& e) {
            LogOnly(T::LOG_STARTUP_COMMAND_IGNORED + e.message());
            context->GetProtocol().TellUser(T::MSG_STARTUP_COMMAND_FAILED + e.message());
          }
        }
      }
      // 8.
      if (T::QUIT_AFTER_COMMANDS.Contains(name)) throw quit_command_received_exception();
    }
  } catch (const could_not_parse_exception& e) {
    // 10.
    error = e.text;
    failed = true;
  } catch (const ErrorCommand& e) {
    error = e.message();
    failed = true;
  } catch (const quit_command_received_exception&) {
    // 11.
    quit = true;
  }
  // 9.
  deferred.Execute();
  // 10.
  if (failed)
    context->GetProtocol().TellUser(T::ERR_PARSING_STARTUP_COMMANDS + " (" + T::ERR_STOPPED_AT +
                                    " \"" + error + "\")");
  if (failed || quit) {
    // The process ends without the main loop; the game context goes first,
    // so that the search algorithm joins the threads it started.
    context.reset();
    std::exit(failed ? 1 : 0);
  }
}

}  // namespace ZoraxInterfaces
