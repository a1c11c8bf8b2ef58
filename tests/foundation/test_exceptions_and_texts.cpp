/*
 * Checks the texts the foundation code produces. ErrorCommand builds its message from a head
 * chosen by the error flag, an optional reason in parentheses and the command text. An
 * IgnorableErrorCommand is caught as an ErrorCommand. SortedStringList orders entries by byte
 * value and drops repeats, and the fixed engine texts, including the column layout of the build
 * report, must read exactly as given.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/exceptions.h"
#include "foundation/sorted_string_list.h"
#include "foundation/text_constants.h"

// Each case gives the flag, reason, text and the exact message. True picks "Error" and false
// "Illegal move". A non-empty reason adds " (reason)", and ": " plus the text always follows, even
// when the text is empty.
TEST(ErrorCommand, ComposesHeadReasonAndText) {
  const struct {
    bool is_error;
    const char* reason;
    const char* text;
    const char* message;
  } cases[] = {
      {true, "unknown command", "fly away", "Error (unknown command): fly away"},
      {true, "", "hash 12x", "Error: hash 12x"},
      {false, "", "e2e5", "Illegal move: e2e5"},
      {false, "it is not your turn now", "e7e5", "Illegal move (it is not your turn now): e7e5"},
      {true, "missing parameters", "", "Error (missing parameters): "},
      {true, "", "", "Error: "},
  };
  for (const auto& c : cases) {
    const ErrorCommand error(c.is_error, c.reason, c.text);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_STREQ(error.what(), c.message);
    // Compares pointers, not texts: what() must return the character data of the same stored
    // string that message() refers to.
    EXPECT_EQ(error.what(), error.message().c_str());
  }
}

TEST(ErrorCommand, IgnorableOneIsCaughtAsErrorCommandAndSaysError) {
  try {
    // The ignorable kind takes only a reason and a text, and its message still starts with
    // "Error".
    throw IgnorableErrorCommand("could not open file", "tb /nowhere");
  } catch (const ErrorCommand& e) {
    EXPECT_EQ(e.message(), "Error (could not open file): tb /nowhere");
    // Catching by base reference keeps the dynamic type, so a cast can still tell the ignorable
    // kind apart.
    EXPECT_NE(dynamic_cast<const IgnorableErrorCommand*>(&e), nullptr);
  }
  // Binding the temporary to a const reference keeps it alive to the end of the block, and what()
  // through the ZoraxException base still yields the composed message.
  const ZoraxException& base = ErrorCommand(true, "", "x");
  EXPECT_STREQ(base.what(), "Error: x");
}

TEST(SortedStringList, SortsAndRemovesDuplicates) {
  const SortedStringList one{"zeta"};
  EXPECT_EQ(one.Entries(), std::vector<std::string>{"zeta"});
  const SortedStringList none{};
  EXPECT_TRUE(none.empty());
  const SortedStringList list{"b", "ab", "a", "b", "B", "abc", "a"};
  // Byte order puts the capital "B" before every lower-case entry and "a" before its extensions
  // "ab" and "abc"; the repeated "a" and "b" appear once.
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"B", "a", "ab", "abc", "b"}));
  EXPECT_TRUE(list.Contains("ab"));
  // Contains matches whole entries only: "abcd" starts with the entry "abc" yet is absent.
  EXPECT_FALSE(list.Contains("abcd"));
}

TEST(TextConstants, StartupCommandNamesAreSorted) {
  // The expected vector is the whole set in ascending order, so a new startup command must be
  // added here in its sorted place.
  const std::vector<std::string> expected = {
      "contempt",   "cores",    "easy",          "eval",    "generate", "hash",
      "help",       "id",       "level",         "logfile", "loglevel", "modify_settings",
      "no_logfile", "perft",    "personality",   "probe",   "protover", "quit",
      "read_fen",   "read_pgn", "read_settings", "sd",      "setboard", "st",
      "tb",         "tc",       "verify",        "version", "xboard"};
  EXPECT_EQ(ZoraxTexts::STARTUP_COMMAND_NAMES.Entries(), expected);
}

TEST(TextConstants, BuildReportAndVersionTexts) {
  using namespace ZoraxTexts;
  EXPECT_EQ(ENGINE_FULL_NAME, "Zorax v3.0.0");
  EXPECT_EQ(BUILD_REPORT,
            "build: Zorax\n"
            "inline assembler:       disabled\n"
            "SSE support:            SSE2\n"
            "tablebase support:      enabled\n"
            "architecture:           AMD Athlon 64 compatible\n"
            "platform:               Unix\n");
  // Values after the labels start in one column.
  std::size_t line_start = BUILD_REPORT.find('\n') + 1;
  // Starts after the first line, whose "build:" label is not padded, then walks each later line.
  // The first non-space after the colon must sit 24 characters from the line start, as with "SSE
  // support:" (12 characters) plus 12 spaces. The report ends with a line break, so the last step
  // lands exactly on size() and ends the loop.
  while (line_start < BUILD_REPORT.size()) {
    const std::size_t colon = BUILD_REPORT.find(':', line_start);
    const std::size_t value = BUILD_REPORT.find_first_not_of(' ', colon + 1);
    EXPECT_EQ(value - line_start, 24u);
    line_start = BUILD_REPORT.find('\n', line_start) + 1;
  }
  EXPECT_EQ(REASON_FIFTY_MOVE_RULE, "Fifthy move rule");
  // WHITESPACE holds space, tab, carriage return and line feed, in that order.
  EXPECT_EQ(WHITESPACE, " \t\r\n");
}
