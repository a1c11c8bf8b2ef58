/*
 * Checks the command factory against a table of the words the engine knows. For each word and each
 * token count from one to seven, it builds a line, passes it through CreateCommandFromTable under
 * a console protocol, and compares the command type or the error reply with the expectation.
 * Further tests check that parsed arguments reach the made command's accessors, and that protover
 * picks a command by version. They also check that ignored words are reported differently by the
 * console and xboard protocols, how TokenizeLine splits and JoinTokens rejoins, and that refused
 * commands or illegal moves leave the game context unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <typeindex>

#include "foundation/exceptions.h"
#include "foundation/string_conversions.h"
#include "interfaces/command_factory.h"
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
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces/tokenized_line.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;

namespace {

// The vocabulary as the engine's users know it: the word, its token counts
// ("any", "=n", "<=n", ">=n", "1-2", "1|>=4"), the reason for another count,
// the command made alone and with arguments (none: the word is refused),
// and the arguments that must be integers ("i"), base times ("b"),
// non-negative integers ("n"), personalities ("p") or move counts ("a").
struct Expectation {
  const char* word;
  const char* counts;
  const char* count_reason;
  std::type_index alone;
  std::type_index with_arguments;
  const char* kinds;
};

// Empty tag type used only as a table marker: a slot holding it expects the reply "command is not
// supported" instead of a command.
struct Refused {};

// Wraps typeid in std::type_index so table entries compare directly with the dynamic type of a
// made command; T(void) fills a slot the count rule never reaches, such as "protover" alone, which
// "=2" rejects first.
#define T(C) std::type_index(typeid(C))
// Order does not matter, since the test builds sets from it; "Nf3" must stay the only entry whose
// word is not in the command table, because the first test drops it by name.
const Expectation VOCABULARY[] = {
    {".", "<=1", "too many parameters", T(Command_SendSearchStatus), T(void), ""},
    {"protover", "=2", "wrong number of arguments", T(void), T(Command_Protover2), "i"},
    {"bk", "any", "", T(Refused), T(Refused), ""},
    {"ics", "any", "", T(Refused), T(Refused), ""},
    {"pause", "any", "", T(Refused), T(Refused), ""},
    {"resume", "any", "", T(Refused), T(Refused), ""},
    {"variant", "any", "", T(Refused), T(Refused), ""},
    {"random", "any", "", T(Command_DoNothing), T(Command_DoNothing), ""},
    {"accepted", "any", "", T(Command_DoNothing), T(Command_DoNothing), ""},
    {"rejected", "any", "", T(Command_DoNothing), T(Command_DoNothing), ""},
    {"?", "<=1", "too many parameters", T(Command_MoveNow), T(void), ""},
    {"analyze", "<=1", "too many parameters", T(Command_Analyze), T(void), ""},
    {"black", "<=1", "too many parameters", T(Command_Black), T(void), ""},
    {"computer", "<=1", "too many parameters", T(Command_Computer), T(void), ""},
    {"console", "<=1", "too many parameters", T(Command_Console), T(void), ""},
    {"contempt", "=2", "wrong number of arguments", T(void), T(Command_Contempt), "i"},
    {"cores", "1-2", "wrong number of arguments", T(Command_DisplayCores), T(Command_SetCores),
     "i"},
    {"display", "<=1", "too many parameters", T(Command_Display), T(void), ""},
    {"display_settings", "any", "", T(Command_DisplaySettingVariables),
     T(Command_DisplaySettingVariables), ""},
    {"draw", "<=1", "too many parameters", T(Command_Draw), T(void), ""},
    {"easy", "<=1", "too many parameters", T(Command_Easy), T(void), ""},
    {"edit", "<=1", "too many parameters", T(Command_Edit), T(void), ""},
    {"eval", "<=1", "too many parameters", T(Command_Eval), T(void), ""},
    {"exit", "<=1", "too many parameters", T(Command_Exit), T(void), ""},
    {"force", "<=1", "too many parameters", T(Command_Force), T(void), ""},
    {"generate", "any", "", T(Command_Generate), T(Command_Generate), ""},
    {"go", "<=1", "too many parameters", T(Command_Go), T(void), ""},
    {"hard", "<=1", "too many parameters", T(Command_Hard), T(void), ""},
    {"hash", "1-2", "wrong number of arguments", T(Command_DisplayHashtableStatus),
     T(Command_ResizeHashtable), ""},
    {"help", "<=1", "too many parameters", T(Command_Help), T(void), ""},
    {"hint", "<=1", "too many parameters", T(Command_Hint), T(void), ""},
    {"id", "any", "", T(Command_Id), T(Command_Id), ""},
    {"level", "=4", "wrong number of arguments", T(void), T(Command_Level), "ibi"},
    {"logfile", "=2", "wrong number of arguments", T(void), T(Command_SetLogfile), ""},
    {"loglevel", "=2", "wrong number of arguments", T(void), T(Command_SetLoglevel), ""},
    {"modify_settings", ">=2", "missing parameters", T(void), T(Command_ModifySettingVariables),
     ""},
    {"name", ">=2", "missing parameters", T(void), T(Command_Name), ""},
    {"new", "<=1", "too many parameters", T(Command_New), T(void), ""},
    {"next", "<=2", "too many parameters", T(Command_Next), T(Command_Next), "a"},
    {"no_logfile", "<=1", "too many parameters", T(Command_DisableLogfile), T(void), ""},
    {"nopost", "<=1", "too many parameters", T(Command_Nopost), T(void), ""},
    {"optimize_piece", "any", "", T(Command_OptimizePiece), T(Command_OptimizePiece), ""},
    {"otim", "=2", "wrong number of arguments", T(void), T(Command_Otim), "i"},
    {"perft", "1-2", "wrong number of arguments", T(Command_Perft), T(Command_Perft), "i"},
    {"personality", "1-2", "wrong number of arguments", T(Command_DisplayPersonality),
     T(Command_SetPersonality), "p"},
    {"ping", "=2", "wrong number of arguments", T(void), T(Command_Ping), ""},
    {"probe", ">=2", "missing parameters", T(void), T(Command_Probe), ""},
    {"playother", "<=1", "too many parameters", T(Command_Playother), T(void), ""},
    {"post", "<=1", "too many parameters", T(Command_Post), T(void), ""},
    {"quit", "<=1", "too many parameters", T(Command_Quit), T(void), ""},
    {"rating", "=3", "wrong number of arguments", T(void), T(Command_Rating), "ii"},
    {"read_fen", "=2", "wrong number of arguments", T(void), T(Command_ReadFEN), ""},
    {"read_pgn", "=2", "wrong number of arguments", T(void), T(Command_ReadPGN), ""},
    {"read_settings", "=2", "wrong number of arguments", T(void), T(Command_ReadSearchSettings),
     ""},
    {"remove", "<=1", "too many parameters", T(Command_Remove), T(void), ""},
    {"result", ">=2", "missing parameters", T(void), T(Command_Result), ""},
    {"sd", "=2", "wrong number of arguments", T(void), T(Command_sd), "i"},
    {"setboard", ">=2", "missing parameters", T(void), T(Command_Setboard), ""},
    {"st", "=2", "wrong number of arguments", T(void), T(Command_st), "n"},
    {"tb", "1|>=4", "missing parameters", T(Command_DisplayTablebasesStatus),
     T(Command_InitTablebases), ""},
    {"tc", "any", "", T(Command_Tc), T(Command_Tc), ""},
    {"time", "=2", "wrong number of arguments", T(void), T(Command_Time), "i"},
    {"undo", "<=2", "too many parameters", T(Command_Undo), T(Command_Undo), "a"},
    {"verify", "any", "", T(Command_Verify), T(Command_Verify), ""},
    {"version", "<=1", "too many parameters", T(Command_Version), T(void), ""},
    {"white", "<=1", "too many parameters", T(Command_White), T(void), ""},
    {"write_fen", "=2", "wrong number of arguments", T(void), T(Command_WriteFEN), ""},
    {"write_pgn", "=2", "wrong number of arguments", T(void), T(Command_WritePGN), ""},
    {"write_settings", "=2", "wrong number of arguments", T(void), T(Command_WriteSearchSettings),
     ""},
    {"xboard", "<=1", "too many parameters", T(Command_Xboard), T(void), ""},
    {"usermove", "=2", "wrong number of arguments", T(void), T(Command_UsermoveNewStyle), ""},
    // Any other word, taken as a move when it stands alone.
    {"Nf3", "=1", "unrecognized command", T(Command_UsermoveOldStyle), T(void), ""},
};
#undef T

// Counts include the word itself, so "protover 2" has count 2; the two compound rules are matched
// by text before stoi, because for "1|>=4" the substring after two characters is ">=4", which stoi
// cannot parse.
bool CountAccepted(const std::string& rule, int count) {
  if (rule == "any") return true;
  if (rule == "1-2") return count == 1 || count == 2;
  if (rule == "1|>=4") return count == 1 || count >= 4;
  // Skips one character for "=" and two for "<=" or ">=": "=2" gives n=2, "<=1" gives n=1, ">=2"
  // gives n=2, which falls through to the count >= n test below.
  const int n = std::stoi(rule.substr(rule[0] == '=' ? 1 : 2));
  if (rule[0] == '=') return count == n;
  if (rule[0] == '<') return count <= n;
  return count >= n;
}

// The line made by the factory under the protocol, or the error reply.
struct Made {
  // Left null whenever the factory threw ErrorCommand.
  std::unique_ptr<Command> command;
  // The ErrorCommand message; empty when a command was made.
  std::string error;
};

// Catches only ErrorCommand, so a tokenizer exception such as an unclosed quote still escapes to
// the caller.
Made Make(BasicProtocol& protocol, const std::string& line) {
  Made made;
  try {
    made.command = CreateCommandFromTable(TokenizeLine(line), protocol);
  } catch (const ErrorCommand& e) {
    made.error = e.message();
  }
  return made;
}

// Rebuilds the reply format, e.g. Reply("too many parameters", "new 1") gives "Error (too many
// parameters): new 1".
std::string Reply(const std::string& reason, const std::string& line) {
  return "Error (" + reason + "): " + line;
}

// A valid argument of each kind.
const char* ValidArgument(char kind) {
  // "Zib" is accepted as a personality, "all" as a move count, and "2" serves for integers, base
  // times and non-negative integers alike.
  return kind == 'p' ? "Zib" : kind == 'a' ? "all" : "2";
}

}  // namespace

TEST(CommandFactory, EveryWordFollowsItsCountRuleArgumentKindsAndMakesItsCommand) {
  // Captures swallow the protocol's output, e.g. the "Command ignored" line that "random" prints
  // on the console.
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  ConsoleProtocol protocol;

  // The table and the vocabulary hold the same words.
  std::set<std::string> table_words;
  // insert().second is false for a word already seen, so a word listed in two rows fails here.
  for (const CommandRow& row : CommandTable())
    for (const std::string& word : row.words) EXPECT_TRUE(table_words.insert(word).second) << word;
  std::set<std::string> known_words;
  for (const Expectation& e : VOCABULARY)
    if (std::string(e.word) != "Nf3") known_words.insert(e.word);
  EXPECT_EQ(table_words, known_words);
  // The table is expected to end with a row without words.
  EXPECT_TRUE(CommandTable().back().words.empty());

  for (const Expectation& e : VOCABULARY) {
    // Count 1 is the word alone; count 7 adds six arguments, beyond every fixed count in the
    // vocabulary.
    for (int count = 1; count <= 7; ++count) {
      std::vector<std::string> arguments;
      for (int i = 1; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        // Arguments with a kind get a valid value of it, and the rest get "1": "level" with count
        // 4 gives "level 2 2 2", with count 5 "level 2 2 2 1", which "=4" rejects.
        arguments.push_back(k < std::strlen(e.kinds) ? ValidArgument(e.kinds[k]) : "1");
      }
      std::string line = e.word;
      for (const std::string& a : arguments) line += " " + a;
      SCOPED_TRACE(line);
      const Made made = Make(protocol, line);
      // A rejected count must answer with the row's reason and the whole line.
      if (!CountAccepted(e.counts, count)) {
        EXPECT_EQ(made.error, Reply(e.count_reason, line));
        continue;
      }
      // The word alone selects the first type, any arguments the second: "cores" gives
      // Command_DisplayCores alone and Command_SetCores with one argument.
      const std::type_index expected = count == 1 ? e.alone : e.with_arguments;
      if (expected == std::type_index(typeid(Refused))) {
        EXPECT_EQ(made.error, Reply("command is not supported", line));
        continue;
      }
      // ASSERT ends this test on null, so the dereference below never sees a missing command.
      ASSERT_NE(made.command, nullptr) << made.error;
      EXPECT_EQ(std::type_index(typeid(*made.command)), expected);
      // The line is built with single blanks, so Name() must return it exactly as typed.
      EXPECT_EQ(made.command->Name(), line);
      // A freshly made command has not run yet.
      EXPECT_FALSE(made.command->IsDone());

      // Each converted argument refused when it is not of its kind.
      for (int i = 1; i < count && i <= static_cast<int>(std::strlen(e.kinds)); ++i) {
        const char kind = e.kinds[i - 1];
        std::vector<std::string> bad = arguments;
        // "x1" is neither an integer nor a personality.
        bad[i - 1] = "x1";
        std::string bad_line = e.word;
        for (const std::string& a : bad) bad_line += " " + a;
        const std::string reason =
            kind == 'p' ? "could not parse personality" : "integer argument expected";
        EXPECT_EQ(Make(protocol, bad_line).error, Reply(reason, bad_line));
        // Non-negative kinds must also refuse -1; the only such word, "st", takes exactly one
        // argument, so word plus " -1" is the whole line.
        if (kind == 'n') {
          bad[i - 1] = "-1";
          bad_line = std::string(e.word) + " -1";
          EXPECT_EQ(Make(protocol, bad_line).error, Reply("argument out of bounds", bad_line));
        }
      }
    }
  }
}

TEST(CommandFactory, ArgumentsReachTheirCommands) {
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  ConsoleProtocol protocol;
  // Releases ownership so the raw pointer can be dynamic_cast to the expected command type.
  auto as = [&](const std::string& line) { return Make(protocol, line).command.release(); };
  // Takes ownership back as the derived type and records a failure when the cast gave null.
  auto checked = [](auto* command) {
    EXPECT_NE(command, nullptr);
    return std::unique_ptr<std::remove_pointer_t<decltype(command)>>(command);
  };

  // A base time of 5 is minutes, read as 300 seconds.
  auto level = checked(dynamic_cast<Command_Level*>(as("level 40 5 0")));
  EXPECT_EQ(level->MovesPerControl(), 40);
  EXPECT_EQ(level->BaseSeconds(), 300);
  EXPECT_EQ(level->IncrementMilliseconds(), 0);
  // "1:30" reads as 90 seconds, and the increment of 12 seconds becomes 12000 milliseconds.
  level.reset(checked(dynamic_cast<Command_Level*>(as("level 0 1:30 12"))).release());
  EXPECT_EQ(level->BaseSeconds(), 90);
  EXPECT_EQ(level->IncrementMilliseconds(), 12000);

  const struct {
    const char* line;
    int count;
  } moves[] = {{"next", 1}, {"next all", 1000000}, {"next 3", 3}, {"next -2", -2}};
  for (const auto& m : moves) {
    auto next = checked(dynamic_cast<Command_Next*>(as(m.line)));
    EXPECT_EQ(next->Count(), m.count) << m.line;
  }
  EXPECT_EQ(checked(dynamic_cast<Command_Undo*>(as("undo all")))->Count(), 1000000);
  // Undo without a count takes back one move.
  EXPECT_EQ(checked(dynamic_cast<Command_Undo*>(as("undo")))->Count(), 1);

  // Without a depth, perft runs from depth 1 through 80; with one, the first and last depths are
  // both that depth.
  auto perft = checked(dynamic_cast<Command_Perft*>(as("perft")));
  EXPECT_EQ(perft->FirstDepth(), 1);
  EXPECT_EQ(perft->LastDepth(), 80);
  perft.reset(checked(dynamic_cast<Command_Perft*>(as("perft 5"))).release());
  EXPECT_EQ(perft->FirstDepth(), 5);
  EXPECT_EQ(perft->LastDepth(), 5);

  // Quoted or not, a path of several words arrives with single blanks.
  for (const char* line : {"tb nalimov 32M my   table dir", "tb nalimov 32M \"my table\" dir"}) {
    auto tb = checked(dynamic_cast<Command_InitTablebases*>(as(line)));
    EXPECT_EQ(tb->Type(), "nalimov");
    EXPECT_EQ(tb->SizeText(), "32M");
    EXPECT_EQ(tb->Path(), "my table dir");
  }
  // With no names the command takes "all"; several names are joined by single blanks.
  EXPECT_EQ(
      checked(dynamic_cast<Command_DisplaySettingVariables*>(as("display_settings")))->Names(),
      "all");
  EXPECT_EQ(
      checked(dynamic_cast<Command_DisplaySettingVariables*>(as("display_settings a  b")))->Names(),
      "a b");
  // "id" alone carries empty text.
  EXPECT_EQ(checked(dynamic_cast<Command_Id*>(as("id")))->Text(), "");
  EXPECT_EQ(checked(dynamic_cast<Command_Name*>(as("name \"Deep Blue\"")))->Text(), "Deep Blue");
  EXPECT_EQ(checked(dynamic_cast<Command_Setboard*>(as("setboard 8/8/8/8/8/8/8/K1k5   w - -  0 1")))
                ->Fen(),
            "8/8/8/8/8/8/8/K1k5 w - - 0 1");
  // Only the first token after the word is kept as the result; the braced comment is dropped.
  EXPECT_EQ(checked(dynamic_cast<Command_Result*>(as("result 1-0 {White mates}")))->ResultText(),
            "1-0");
  // "st" accepts zero, and "sd", whose kind is a plain integer, accepts -1.
  EXPECT_EQ(checked(dynamic_cast<Command_st*>(as("st 0")))->Seconds(), 0);
  EXPECT_EQ(checked(dynamic_cast<Command_sd*>(as("sd -1")))->Depth(), -1);
  // "Zib" is converted to 1000, while a numeric personality is taken as given.
  EXPECT_EQ(checked(dynamic_cast<Command_SetPersonality*>(as("personality Zib")))->Value(), 1000);
  EXPECT_EQ(checked(dynamic_cast<Command_SetPersonality*>(as("personality -7")))->Value(), -7);
  auto rating = checked(dynamic_cast<Command_Rating*>(as("rating 2400 1800")));
  EXPECT_EQ(rating->EngineRating(), 2400);
  EXPECT_EQ(rating->OpponentRating(), 1800);
  EXPECT_EQ(checked(dynamic_cast<Command_Ping*>(as("ping abc")))->Text(), "abc");
  EXPECT_EQ(checked(dynamic_cast<Command_UsermoveNewStyle*>(as("usermove e2e4")))->MoveText(),
            "e2e4");
  // Words are case-sensitive: "NEW" is taken as a move.
  EXPECT_EQ(checked(dynamic_cast<Command_UsermoveOldStyle*>(as("NEW")))->MoveText(), "NEW");
  // An unknown word counts as a move only when it stands alone.
  EXPECT_EQ(Make(protocol, "e2e4 e7e5").error, "Error (unrecognized command): e2e4 e7e5");
  EXPECT_EQ(Make(protocol, "new 1").error, "Error (too many parameters): new 1");
  EXPECT_EQ(Make(protocol, "usermove").error, "Error (wrong number of arguments): usermove");
  EXPECT_EQ(Make(protocol, "bk").error, "Error (command is not supported): bk");
}

// Version 2 and later versions give Command_Protover2, and versions below 2 give Command_Xboard;
// each unexpected version is logged but nothing is printed.
TEST(CommandFactory, ProtoverChoosesTheProtocolAndLogsUnexpectedVersions) {
  const struct {
    const char* line;
    std::type_index made;
    const char* logged;
  } cases[] = {
      {"protover 2", typeid(Command_Protover2), ""},
      {"protover 1", typeid(Command_Xboard),
       "Unexpected xboard protocol version. Executing command \"xboard\" instead (not sent to "
       "xboard)\n"},
      {"protover 0", typeid(Command_Xboard),
       "Unexpected xboard protocol version. Executing command \"xboard\" instead (not sent to "
       "xboard)\n"},
      {"protover 3", typeid(Command_Protover2),
       "Future XBoard protocol version not support, falling back to version 2 (not sent to "
       "xboard)\n"},
  };
  for (const auto& c : cases) {
    // Fresh captures and a fresh protocol per case keep one case's log out of the next.
    InterfacesTest::LogCapture log;
    InterfacesTest::StdoutCapture out;
    XBoardProtocol_1 protocol;
    const Made made = Make(protocol, c.line);
    ASSERT_NE(made.command, nullptr) << c.line;
    EXPECT_EQ(std::type_index(typeid(*made.command)), c.made) << c.line;
    EXPECT_EQ(log.Text(), c.logged);
    EXPECT_EQ(out.Text(), "");
  }
}

TEST(CommandFactory, IgnoredWordsAreReportedByTheProtocol) {
  {
    InterfacesTest::LogCapture log;
    InterfacesTest::StdoutCapture out;
    ConsoleProtocol console;
    EXPECT_NE(Make(console, "random").command, nullptr);
    EXPECT_EQ(out.Text(), "Command ignored (command is not supported)\n");
    EXPECT_EQ(log.Text(), "Command ignored (command is not supported)\n");
  }
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  XBoardProtocol_2 xboard;
  // Arguments after an ignored word do not change the outcome; under xboard the notice goes only
  // to the log, marked as not sent.
  EXPECT_NE(Make(xboard, "accepted myname").command, nullptr);
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(log.Text(), "Command ignored (command is not supported) (not sent to xboard)\n");
}

TEST(TokenizedLine, SplitsAtBlanksKeepsQuotedPartsAndJoins) {
  const struct {
    const char* line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"new", {"new"}},
      {"  new \t", {"new"}},
      {"new\r", {"new"}},
      {"name \"Deep Blue\"", {"name", "Deep Blue"}},
      {"name 'say \"hi\"'", {"name", "say \"hi\""}},
      {"name \"it's\"", {"name", "it's"}},
      {"", {}},
      {" \t ", {}},
  };
  // Tabs and a trailing carriage return count as blanks, either quote groups words and may hold
  // the other kind, and a blank line gives no tokens.
  for (const auto& c : cases) EXPECT_EQ(TokenizeLine(c.line).tokens, c.tokens) << c.line;
  // An unclosed quote throws tokenize_exception, not ErrorCommand.
  EXPECT_THROW(TokenizeLine("name \"Deep"), ZoraxUtils::tokenize_exception);

  // Tokens here are 0 "setboard", 1 the board, 2 "w", 3 "-", 4 "-", 5 "0", 6 "1".
  const TokenizedLine line = TokenizeLine("setboard  8/8/8/8/8/8/8/K1k5   w  - - 0 1");
  // The raw line is kept with its original spacing.
  EXPECT_EQ(line.line, "setboard  8/8/8/8/8/8/8/K1k5   w  - - 0 1");
  EXPECT_EQ(JoinTokens(line, 1, line.tokens.size()), "8/8/8/8/8/8/8/K1k5 w - - 0 1");
  // Joins tokens from the first index up to but not including the second: indices 2 and 3 give "w
  // -".
  EXPECT_EQ(JoinTokens(line, 2, 4), "w -");
  EXPECT_EQ(JoinTokens(line, 3, 3), "");
  // An empty range or one beyond the tokens yields an empty string.
  EXPECT_EQ(JoinTokens(line, 9, 7), "");
}

// Words the factory makes in every mode but whose commands refuse to run in
// some: the line goes through the protocol and executes on a game in the
// mode; a refusal leaves the game, the mode and the players as they were.
TEST(CommandFactory, WordsRefusedInAModeLeaveTheGameAlone) {
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  const std::string force = "must be in force mode";
  const std::string not_now = "command not legal now";
  const struct {
    const char* line;
    std::vector<const char*> moves;
    std::int32_t mode;
    std::string reason;  // empty: accepted
  } cases[] = {
      {"contempt 10", {}, PLAY, force},
      {"contempt 10", {}, ANALYZE, force},
      {"contempt 10", {}, FORCE, ""},
      {"personality Zib", {}, PLAY, force},
      {"personality Zib", {}, FORCE, ""},
      {"hash 1M", {}, ANALYZE, force},
      {"tb nalimov 4M no such dir", {}, PLAY, force},
      {"generate two_pawns", {}, PLAY, force},
      {"verify all", {}, ANALYZE, force},
      {"read_fen no-such.fen", {}, PLAY, force},
      {"read_pgn no-such.pgn", {}, ANALYZE, force},
      {"undo", {"e4"}, PLAY, force},
      {"undo all", {"e4"}, FORCE, ""},
      {"remove", {"e4", "e5"}, ANALYZE, not_now},
      {"remove", {"e4", "e5"}, FORCE, ""},
      {"draw", {}, FORCE, not_now},
      {"draw", {}, ANALYZE, not_now},
      {"draw", {}, PLAY, ""},
      {"exit", {}, PLAY, "must be in analyze mode"},
      {"exit", {}, ANALYZE, "must be in analyze mode"},
  };
  // The words of every table row, to prove each case goes through a table command and not the move
  // fallback.
  std::set<std::string> words;
  for (const CommandRow& row : CommandTable()) words.insert(row.words.begin(), row.words.end());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " in mode " + std::to_string(c.mode));
    EXPECT_EQ(words.count(TokenizeLine(c.line).tokens.front()), 1u);
    // A new context per case; moves are played before the mode is set.
    auto context = InterfacesTest::MakeContext();
    for (const char* move : c.moves) context->board.ParseAndMakeMove(move);
    context->mode = c.mode;
    // Snapshot of the position to compare after a refusal.
    const std::string fen = context->board.GetFEN();
    // ReadCommand goes through the protocol, whereas Make calls the factory directly.
    std::unique_ptr<Command> command = context->GetProtocol().ReadCommand(c.line);
    std::string reply;
    try {
      command->Execute(*context);
    } catch (const ErrorCommand& e) {
      reply = e.message();
    }
    // An accepted command must run to completion.
    if (c.reason.empty()) {
      EXPECT_EQ(reply, "");
      EXPECT_TRUE(command->IsDone());
      continue;
    }
    EXPECT_EQ(reply, Reply(c.reason, c.line));
    // A refusal must leave the position, the move count, the mode and the engine_moves flag of
    // Black unchanged.
    EXPECT_EQ(context->board.GetFEN(), fen);
    EXPECT_EQ(context->board.PlayedMoves().size(), c.moves.size());
    EXPECT_EQ(context->mode, c.mode);
    EXPECT_TRUE(context->black_player.engine_moves);
  }
}

// A word the table does not know, alone on its line, is tried as a move:
// the game's moves are played, anything else is an illegal move that
// changes nothing.
TEST(CommandFactory, AnUnknownWordIsTriedAsAMove) {
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  const struct {
    const char* line;
    bool legal;
  } cases[] = {{"e4", true},  {"Nf3", true},   {"g1f3", true}, {"NEW", false},
               {"e5", false}, {"Quit", false}, {"e2e5", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto context = InterfacesTest::MakeContext();
    // All cases run in force mode.
    context->mode = FORCE;
    std::unique_ptr<Command> command = context->GetProtocol().ReadCommand(c.line);
    // Every word here, legal or not, is made as an old-style move; legality is decided only on
    // execution.
    EXPECT_EQ(std::type_index(typeid(*command)), std::type_index(typeid(Command_UsermoveOldStyle)));
    std::string reply;
    try {
      command->Execute(*context);
    } catch (const ErrorCommand& e) {
      reply = e.message();
    }
    // A played move leaves one move in the game and the clock on side 1.
    if (c.legal) {
      EXPECT_EQ(reply, "");
      EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
      EXPECT_EQ(context->clock.Side(), 1);
    } else {
      // "e5" and "e2e5" are not legal from the start, and "NEW" and "Quit" are read as moves
      // because words are case-sensitive; each leaves the start position and side 0.
      EXPECT_EQ(reply, std::string("Illegal move: ") + c.line);
      EXPECT_EQ(context->board.GetFEN(), InterfacesTest::START_FEN);
      EXPECT_EQ(context->clock.Side(), 0);
    }
  }
}
