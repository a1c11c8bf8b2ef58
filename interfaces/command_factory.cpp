/*
 * Turns a tokenized input line into a command object by looking it up in a table. Each CommandRow
 * lists the words it matches, the argument counts it accepts with the error for any other count,
 * the kinds of its leading arguments, and a builder. CreateCommandFromTable takes the first row
 * that names the line's first token and checks the count. It then converts the typed arguments
 * into the arguments' ints and calls the row's builder. The last row has no words, so it catches
 * every word that no earlier row matched.
 */
#include "interfaces/command_factory.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "evaluation/personality.h"
#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/commands/bitbase_job_commands.h"
#include "interfaces/commands/diagnostic_commands.h"
#include "interfaces/commands/file_commands.h"
#include "interfaces/commands/help_commands.h"
#include "interfaces/commands/identity_commands.h"
#include "interfaces/commands/logfile_commands.h"
#include "interfaces/commands/move_commands.h"
#include "interfaces/commands/play_control_commands.h"
#include "interfaces/commands/protocol_switch_commands.h"
#include "interfaces/commands/resource_commands.h"
#include "interfaces/commands/result_commands.h"
#include "interfaces/commands/search_status_commands.h"
#include "interfaces/commands/settings_commands.h"
#include "interfaces/commands/setup_commands.h"
#include "interfaces/commands/tablebase_commands.h"
#include "interfaces/commands/take_back_commands.h"
#include "interfaces/commands/time_control_commands.h"
#include "interfaces/game_clock.h"
#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;
using K = ArgumentKind;

namespace {

// Builders shared by several rows: the command from the line alone, with
// the first argument converted, with the first argument as typed, or with
// all arguments joined.
template <typename C>
std::unique_ptr<Command> Alone(const CommandArguments& a) {
  // Used for rows whose command takes nothing from the line beyond the line itself, which becomes
  // the command's name.
  return std::make_unique<C>(a.Line());
}
template <typename C>
std::unique_ptr<Command> WithInt(const CommandArguments& a) {
  // Depends on the row giving argument 1 a numeric kind, because Convert fills ints only for the
  // kinds it converts.
  return std::make_unique<C>(a.Line(), a.Int(1));
}
template <typename C>
std::unique_ptr<Command> WithText(const CommandArguments& a) {
  return std::make_unique<C>(a.Line(), a.Text(1));
}
template <typename C>
std::unique_ptr<Command> WithRest(const CommandArguments& a) {
  // Used for rows without a count error, so Rest may be empty when only the word is given.
  return std::make_unique<C>(a.Line(), a.Rest());
}
// "undo" and "next": one move without an argument.
template <typename C>
std::unique_ptr<Command> WithMoveCount(const CommandArguments& a) {
  // "undo 3" gives 3 and "undo" gives 1. The INT_OR_ALL kind has already turned "all" into
  // ALL_MOVES before this builder reads it.
  return std::make_unique<C>(a.Line(), a.Count() == 2 ? a.Int(1) : 1);
}
// The first builder when the word stands alone, else the second.
template <CommandBuilder alone, CommandBuilder with_arguments>
std::unique_ptr<Command> AloneOr(const CommandArguments& a) {
  // Count includes the command word, so 1 means the word was typed alone. In that case no argument
  // was converted, and the second builder never sees a missing argument.
  return a.Count() == 1 ? alone(a) : with_arguments(a);
}

std::unique_ptr<Command> Protover(const CommandArguments& a) {
  // The row's INT kind has already converted the version, so text that is not a number is rejected
  // before this builder runs.
  const int version = a.Int(1);
  // A version of 1 or below, including 0 and negative numbers, falls back to the plain xboard
  // command. Versions above 2 are only logged and are then treated as version 2.
  if (version <= 1) {
    LogOnly(T::LOG_UNEXPECTED_PROTOCOL_VERSION);
    return std::make_unique<Command_Xboard>(a.Line());
  }
  if (version > 2) LogOnly(T::LOG_FUTURE_PROTOCOL_VERSION);
  return std::make_unique<Command_Protover2>(a.Line());
}

std::unique_ptr<Command> RefuseWord(const CommandArguments& a) {
  // The throw passes out of CreateCommandFromTable unchanged, because that function catches only
  // string_conversion_error, so the word gets an error reply and no command.
  throw ErrorCommand(true, T::ERR_COMMAND_NOT_SUPPORTED, a.Line());
}

std::unique_ptr<Command> IgnoreWord(const CommandArguments& a) {
  // Unlike RefuseWord, this reports the word as ignored and still returns a command, one that does
  // nothing, so the line yields a command object.
  a.Protocol().PrintCommandIgnored(T::ERR_COMMAND_NOT_SUPPORTED);
  return std::make_unique<Command_DoNothing>(a.Line());
}

std::unique_ptr<Command> DisplaySettings(const CommandArguments& a) {
  // With no words after the command, every setting is shown; otherwise the rest of the line
  // selects which ones.
  return std::make_unique<Command_DisplaySettingVariables>(a.Line(),
                                                           a.Count() > 1 ? a.Rest() : T::CMD_ALL);
}

// Arguments 1 and 2 were converted by the row as INT and BASE_TIME. Argument 3 is left as TEXT and
// parsed here, so an increment with a fraction is not refused as a non-integer.
std::unique_ptr<Command> Level(const CommandArguments& a) {
  // Front ends send sub-second increments with a decimal fraction.
  return std::make_unique<Command_Level>(a.Line(), a.Int(1), a.Int(2),
                                         ParseIncrementMilliseconds(a.Text(3)));
}

std::unique_ptr<Command> Perft(const CommandArguments& a) {
  // Typed alone, both numbers are fixed at 1 and 80. Given a number, both take it: "perft 5"
  // builds Command_Perft(line, 5, 5).
  if (a.Count() == 1) return std::make_unique<Command_Perft>(a.Line(), 1, 80);
  return std::make_unique<Command_Perft>(a.Line(), a.Int(1), a.Int(1));
}

std::unique_ptr<Command> Rating(const CommandArguments& a) {
  // Both integers were converted by the row's two INT kinds before this builder runs.
  return std::make_unique<Command_Rating>(a.Line(), a.Int(1), a.Int(2));
}

std::unique_ptr<Command> InitTablebases(const CommandArguments& a) {
  // The first two arguments are passed as typed. From(3) supplies the words from the third
  // argument on, so the row converts only two argument kinds.
  return std::make_unique<Command_InitTablebases>(a.Line(), a.Text(1), a.Text(2), a.From(3));
}

std::unique_ptr<Command> OldStyleMove(const CommandArguments& a) {
  // Text(0) is the line's first token, which is the move itself, because only the catch-all row
  // uses this builder.
  return std::make_unique<Command_UsermoveOldStyle>(a.Line(), a.Text(0));
}

// A row's count error is a pointer so that nullptr can mark the rows whose count is never checked.
const std::string* const TOO_MANY = &T::ERR_TOO_MANY_PARAMETERS;
const std::string* const WRONG_NUMBER = &T::ERR_WRONG_NUMBER_OF_ARGUMENTS;
const std::string* const MISSING = &T::ERR_MISSING_PARAMETERS;

// Converts argument i by its kind into arguments.ints[i].
void Convert(ArgumentKind kind, const std::string& text, int& value, const std::string& line) {
  // Each case returns. A TEXT argument leaves its int unchanged, and the builder reads it with
  // Text instead.
  switch (kind) {
    case K::TEXT:
      return;
    case K::INT:
      // A string_conversion_error raised while converting is turned into ERR_INTEGER_EXPECTED by
      // the caller.
      value = StringToInt(text);
      return;
    case K::NON_NEGATIVE_INT:
      value = StringToInt(text);
      // Zero is accepted and only negative values are refused, with the whole line in the reply.
      if (value < 0) throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, line);
      return;
    case K::BASE_TIME: {
      // The base is parsed as 64-bit seconds and range-checked before it is narrowed, so a huge
      // base gives an out-of-bounds error instead of a wrapped int.
      const std::int64_t seconds = ParseTimeControlBase(text);
      if (seconds < std::numeric_limits<int>::min() || seconds > std::numeric_limits<int>::max())
        throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, line);
      value = static_cast<int>(seconds);
      return;
    }
    case K::INT_OR_ALL:
      // The word "all" becomes ALL_MOVES, and any other text must convert as a number.
      value = text == T::CMD_ALL ? ALL_MOVES : StringToInt(text);
      return;
    case K::PERSONALITY:
      // ParsePersonality writes value itself and reports failure by returning false, which is
      // turned into its own reply here.
      if (!ZoraxEvaluation::ParsePersonality(text, value))
        throw ErrorCommand(true, T::ERR_PARSE_PERSONALITY, line);
      return;
  }
}

}  // namespace

const std::vector<CommandRow>& CommandTable() {
  // A function-local static, built once on first use. Row order matters because the lookup takes
  // the first row that matches, and the wordless row must stay last.
  static const std::vector<CommandRow> table = {
      // word(s)                          count            count error    argument kinds
      {{T::CMD_DOT}, AtMost(1), TOO_MANY, {}, Alone<Command_SendSearchStatus>},
      {{T::CMD_PROTOVER}, Exactly(2), WRONG_NUMBER, {K::INT}, Protover},
      {{T::CMD_BK, T::CMD_ICS, T::CMD_PAUSE, T::CMD_RESUME, T::CMD_VARIANT},
       AnyCount(),
       nullptr,
       {},
       RefuseWord},
      {{T::CMD_RANDOM, T::CMD_ACCEPTED, T::CMD_REJECTED}, AnyCount(), nullptr, {}, IgnoreWord},
      {{T::CMD_QUESTION_MARK}, AtMost(1), TOO_MANY, {}, Alone<Command_MoveNow>},
      {{T::CMD_ANALYZE}, AtMost(1), TOO_MANY, {}, Alone<Command_Analyze>},
      {{T::CMD_BLACK}, AtMost(1), TOO_MANY, {}, Alone<Command_Black>},
      {{T::CMD_COMPUTER}, AtMost(1), TOO_MANY, {}, Alone<Command_Computer>},
      {{T::CMD_CONSOLE}, AtMost(1), TOO_MANY, {}, Alone<Command_Console>},
      {{T::CMD_CONTEMPT}, Exactly(2), WRONG_NUMBER, {K::INT}, WithInt<Command_Contempt>},
      {{T::CMD_CORES},
       Between(1, 2),
       WRONG_NUMBER,
       {K::INT},
       AloneOr<Alone<Command_DisplayCores>, WithInt<Command_SetCores>>},
      {{T::CMD_DISPLAY}, AtMost(1), TOO_MANY, {}, Alone<Command_Display>},
      {{T::CMD_DISPLAY_SETTINGS}, AnyCount(), nullptr, {}, DisplaySettings},
      {{T::CMD_DRAW}, AtMost(1), TOO_MANY, {}, Alone<Command_Draw>},
      {{T::CMD_EASY}, AtMost(1), TOO_MANY, {}, Alone<Command_Easy>},
      {{T::CMD_EDIT}, AtMost(1), TOO_MANY, {}, Alone<Command_Edit>},
      {{T::CMD_EVAL}, AtMost(1), TOO_MANY, {}, Alone<Command_Eval>},
      {{T::CMD_EXIT}, AtMost(1), TOO_MANY, {}, Alone<Command_Exit>},
      {{T::CMD_FORCE}, AtMost(1), TOO_MANY, {}, Alone<Command_Force>},
      {{T::CMD_GENERATE}, AnyCount(), nullptr, {}, WithRest<Command_Generate>},
      {{T::CMD_GO}, AtMost(1), TOO_MANY, {}, Alone<Command_Go>},
      {{T::CMD_HARD}, AtMost(1), TOO_MANY, {}, Alone<Command_Hard>},
      {{T::CMD_HASH},
       Between(1, 2),
       WRONG_NUMBER,
       {K::TEXT},
       AloneOr<Alone<Command_DisplayHashtableStatus>, WithText<Command_ResizeHashtable>>},
      {{T::CMD_HELP}, AtMost(1), TOO_MANY, {}, Alone<Command_Help>},
      {{T::CMD_HINT}, AtMost(1), TOO_MANY, {}, Alone<Command_Hint>},
      {{T::CMD_ID}, AnyCount(), nullptr, {}, WithRest<Command_Id>},
      {{T::CMD_LEVEL}, Exactly(4), WRONG_NUMBER, {K::INT, K::BASE_TIME, K::TEXT}, Level},
      {{T::CMD_LOGFILE}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_SetLogfile>},
      {{T::CMD_LOGLEVEL}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_SetLoglevel>},
      {{T::CMD_MODIFY_SETTINGS}, AtLeast(2), MISSING, {}, WithRest<Command_ModifySettingVariables>},
      {{T::CMD_NAME}, AtLeast(2), MISSING, {}, WithRest<Command_Name>},
      {{T::CMD_NEW}, AtMost(1), TOO_MANY, {}, Alone<Command_New>},
      {{T::CMD_NEXT}, AtMost(2), TOO_MANY, {K::INT_OR_ALL}, WithMoveCount<Command_Next>},
      {{T::CMD_NO_LOGFILE}, AtMost(1), TOO_MANY, {}, Alone<Command_DisableLogfile>},
      {{T::CMD_NOPOST}, AtMost(1), TOO_MANY, {}, Alone<Command_Nopost>},
      {{T::CMD_OPTIMIZE_PIECE}, AnyCount(), nullptr, {}, Alone<Command_OptimizePiece>},
      {{T::CMD_OTIM}, Exactly(2), WRONG_NUMBER, {K::INT}, WithInt<Command_Otim>},
      {{T::CMD_PERFT}, Between(1, 2), WRONG_NUMBER, {K::INT}, Perft},
      {{T::CMD_PERSONALITY},
       Between(1, 2),
       WRONG_NUMBER,
       {K::PERSONALITY},
       AloneOr<Alone<Command_DisplayPersonality>, WithInt<Command_SetPersonality>>},
      {{T::CMD_PING}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_Ping>},
      {{T::CMD_PROBE}, AtLeast(2), MISSING, {}, WithRest<Command_Probe>},
      {{T::CMD_PLAYOTHER}, AtMost(1), TOO_MANY, {}, Alone<Command_Playother>},
      {{T::CMD_POST}, AtMost(1), TOO_MANY, {}, Alone<Command_Post>},
      {{T::CMD_QUIT}, AtMost(1), TOO_MANY, {}, Alone<Command_Quit>},
      {{T::CMD_RATING}, Exactly(3), WRONG_NUMBER, {K::INT, K::INT}, Rating},
      {{T::CMD_READ_FEN}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_ReadFEN>},
      {{T::CMD_READ_PGN}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_ReadPGN>},
      {{T::CMD_READ_SETTINGS},
       Exactly(2),
       WRONG_NUMBER,
       {K::TEXT},
       WithText<Command_ReadSearchSettings>},
      {{T::CMD_REMOVE}, AtMost(1), TOO_MANY, {}, Alone<Command_Remove>},
      // The comment after the result stays in the line.
      {{T::CMD_RESULT}, AtLeast(2), MISSING, {K::TEXT}, WithText<Command_Result>},
      {{T::CMD_SD}, Exactly(2), WRONG_NUMBER, {K::INT}, WithInt<Command_sd>},
      {{T::CMD_SETBOARD}, AtLeast(2), MISSING, {}, WithRest<Command_Setboard>},
      {{T::CMD_ST}, Exactly(2), WRONG_NUMBER, {K::NON_NEGATIVE_INT}, WithInt<Command_st>},
      // Type, cache size and the path of all further words.
      {{T::CMD_TB},
       AloneOrAtLeast(4),
       MISSING,
       {K::TEXT, K::TEXT},
       AloneOr<Alone<Command_DisplayTablebasesStatus>, InitTablebases>},
      {{T::CMD_TC}, AnyCount(), nullptr, {}, WithRest<Command_Tc>},
      {{T::CMD_TIME}, Exactly(2), WRONG_NUMBER, {K::INT}, WithInt<Command_Time>},
      {{T::CMD_UNDO}, AtMost(2), TOO_MANY, {K::INT_OR_ALL}, WithMoveCount<Command_Undo>},
      {{T::CMD_VERIFY}, AnyCount(), nullptr, {}, WithRest<Command_Verify>},
      {{T::CMD_VERSION}, AtMost(1), TOO_MANY, {}, Alone<Command_Version>},
      {{T::CMD_WHITE}, AtMost(1), TOO_MANY, {}, Alone<Command_White>},
      {{T::CMD_WRITE_FEN}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_WriteFEN>},
      {{T::CMD_WRITE_PGN}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_WritePGN>},
      {{T::CMD_WRITE_SETTINGS},
       Exactly(2),
       WRONG_NUMBER,
       {K::TEXT},
       WithText<Command_WriteSearchSettings>},
      {{T::CMD_XBOARD}, AtMost(1), TOO_MANY, {}, Alone<Command_Xboard>},
      {{T::CMD_USERMOVE}, Exactly(2), WRONG_NUMBER, {K::TEXT}, WithText<Command_UsermoveNewStyle>},
      // Any other word alone is taken as a move.
      {{}, Exactly(1), &T::ERR_UNRECOGNIZED_COMMAND, {}, OldStyleMove},
  };
  return table;
}

std::unique_ptr<Command> CreateCommandFromTable(const TokenizedLine& line,
                                                BasicProtocol& protocol) {
  // The caller must pass a line with at least one token, because front() is taken without a check.
  const std::string& word = line.tokens.front();
  const std::vector<CommandRow>& table = CommandTable();
  // The last row has no words and matches any word, so the search always finds a row. Any row
  // placed after it could never be reached.
  const auto row = std::find_if(table.begin(), table.end(), [&](const CommandRow& r) {
    return r.words.empty() || std::find(r.words.begin(), r.words.end(), word) != r.words.end();
  });
  CommandArguments arguments(line, protocol);
  // Rows whose count error is null accept every count. Count includes the command word, so "level"
  // with three arguments has a Count of 4.
  if (row->count_error != nullptr && !row->count.Accepts(arguments.Count()))
    throw ErrorCommand(true, *row->count_error, line.line);
  try {
    // Only arguments that are both present and described are converted. "undo" alone has Count 1,
    // so present is 0. "tb a b c d" has Count 5 and two kinds, so present is 2 and the path words
    // stay unconverted.
    const int present = std::min<int>(arguments.Count() - 1, row->arguments.size());
    for (int i = 1; i <= present; ++i)
      Convert(row->arguments[i - 1], arguments.Text(i), arguments.ints[i], line.line);
    // The builder runs inside the try, so a string_conversion_error it raises gets the same reply
    // as one raised by Convert.
    return row->build(arguments);
  } catch (const string_conversion_error&) {
    // Every conversion failure becomes this one reply, whatever the argument's kind. An
    // ErrorCommand thrown by Convert or by a builder passes through uncaught.
    throw ErrorCommand(true, T::ERR_INTEGER_EXPECTED, line.line);
  }
}

}  // namespace ZoraxInterfaces
