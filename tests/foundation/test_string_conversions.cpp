/*
 * Pins down the text conversion helpers by example: strict integer parsing that throws
 * string_conversion_error on any stray character or overflow, decimal and byte-size formatting,
 * readable durations, small string helpers, and a tokenizer that splits input lines at separators
 * while honouring quotes and brackets. Each table lists accepted inputs with their exact results
 * and rejected inputs that must throw, so moving a boundary shows up as one failing case.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/string_conversions.h"
#include "foundation_test_support.h"

using ZoraxUtils::tokenize;

namespace {
// Space, tab, carriage return and newline, used both for trimming and as separators.
const std::string WS = " \t\r\n";
}

TEST(StringToInt, AcceptsOnlyTheStrictForm) {
  const struct {
    const char* text;
    int value;
  } accepted[] = {{"0", 0},
                  {"007", 7},
                  {"-007", -7},
                  {"-0", 0},
                  {"00", 0},
                  {"5", 5},
                  {"-5", -5},
                  {"2147483647", 2147483647},
                  {"-2147483647", -2147483647},
                  {"000123", 123}};
  // Leading zeros and a single leading minus are accepted, and -0 is 0; a plus sign, surrounding
  // spaces, hex prefixes and decimal points are not.
  for (const auto& c : accepted) EXPECT_EQ(StringToInt(c.text), c.value) << c.text;

  // -2147483648 is rejected although it fits int, so the accepted range is symmetric, from
  // -2147483647 to 2147483647.
  const char* rejected[] = {"",   "--5", "0-5", "-",          "+5",          "+",           " 5",
                            "5 ", "5x",  "0x1", "2147483648", "-2147483648", "99999999999", "-0-",
                            "1-", "0 ",  "1.5", "-+5"};
  for (const char* text : rejected) {
    EXPECT_THROW(StringToInt(text), string_conversion_error) << "'" << text << "'";
  }
}

TEST(StringToUnsigned, AcceptsDigitsWithoutLeadingZeroUpToTheMaximum) {
  EXPECT_EQ(StringToUnsigned("0"), 0u);
  EXPECT_EQ(StringToUnsigned("42"), 42u);
  EXPECT_EQ(StringToUnsigned("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  // Unlike StringToInt, a leading zero is refused unless the text is just 0, and one past 2^64 - 1
  // overflows.
  const char* rejected[] = {
      "",   "00", "01", "18446744073709551616", "184467440737095516150", "-1", "+1",
      " 1", "1 ", "1e3"};
  for (const char* text : rejected) {
    EXPECT_THROW(StringToUnsigned(text), string_conversion_error) << "'" << text << "'";
  }
}

TEST(ToString, WritesDecimalIncludingTheExtremes) {
  EXPECT_EQ(ToString(std::int64_t{0}), "0");
  EXPECT_EQ(ToString(std::int64_t{-42}), "-42");
  // The minimum is a separate case because its magnitude does not fit in int64_t.
  EXPECT_EQ(ToString(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(ToString(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(ToString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(ToString(1234567), "1234567");
}

TEST(ParseByteSize, ReadsOneSuffixLetterInEitherCase) {
  const struct {
    const char* text;
    std::uint64_t bytes;
  } accepted[] = {{"256M", 268435456ull},
                  {"1k", 1024},
                  {"1K", 1024},
                  {"0T", 0},
                  {"3g", 3ull << 30},
                  {"2m", 2ull << 20},
                  {"1000", 1000},
                  {"0", 0},
                  {"16777215T", (1ull << 63) * 2 - (1ull << 40)},
                  {"17179869183G", 17179869183ull << 30}};
  // A suffix multiplies by a power of 1024, K by 2^10 up to T by 2^40, so 256M is 256 × 2^20 =
  // 268435456; in the table, (1ull << 63) * 2 wraps to 0 in 64-bit arithmetic, making 16777215T's
  // expected value 2^64 - 2^40, the most whole terabytes that fit.
  for (const auto& c : accepted) EXPECT_EQ(ParseByteSize(c.text), c.bytes) << c.text;

  // 16777216T and 17179869184G are both 2^64 bytes, one past the 64-bit range; a leading zero, a
  // second suffix letter or a suffix alone are refused as well.
  const char* rejected[] = {"",    "K",   "16777216T", "17179869184G",
                            "1KB", "01M", "-1M",       "1.5M",
                            " 1M", "1M ", "M1",        "18446744073709551616"};
  for (const char* text : rejected) {
    EXPECT_THROW(ParseByteSize(text), string_conversion_error) << "'" << text << "'";
  }
}

TEST(FormatByteSize, TruncatesToHundredthsOfTheUnit) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {{0, "0 byte"},
               {1023, "1023 byte"},
               {1024, "1.00 kilobyte"},
               {1075, "1.04 kilobyte"},
               {1536, "1.50 kilobyte"},
               {1048575, "1023.99 kilobyte"},
               {1048576, "1.00 megabyte"},
               {268435456, "256.00 megabyte"},
               {1073741823, "1023.99 megabyte"},
               {1073741824, "1.00 gigabyte"},
               {1099511627776ull, "1.00 terabyte"},
               {std::numeric_limits<std::uint64_t>::max(), "16777215.99 terabyte"}};
  // From 1024 on, the largest unit not above the value is used and the quotient is truncated, not
  // rounded, to two decimals: 1075 / 1024 = 1.0498 gives 1.04, and 1048575 / 1024 = 1023.999 gives
  // 1023.99 instead of 1024.00; terabyte is the top unit, so the maximum prints 16777215.99
  // terabyte.
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(FormatDuration, PrintsAtMostTwoUnits) {
  // The second unit is rounded half up, so 2d 5h 30m gives 2d 6h while 29m gives 2d 5h, and 3m
  // 29.5s gives 3m 30s; a second unit that comes out zero is dropped, as in 1d and 1m.
  constexpr std::int64_t S = 1000000000;
  constexpr std::int64_t MIN = 60 * S;
  constexpr std::int64_t H = 60 * MIN;
  constexpr std::int64_t D = 24 * H;
  const struct {
    std::int64_t ns;
    const char* text;
  } cases[] = {{90 * MIN, "1h 30m"},
               {D + H + MIN + S, "1d 1h"},
               {D, "1d"},
               {2 * D + 5 * H + 29 * MIN, "2d 5h"},
               {2 * D + 5 * H + 30 * MIN, "2d 6h"},
               {60 * S, "1m"},
               {60 * S - 1, "59s 999ms"},
               {3 * MIN + 29 * S + S / 2 - 1, "3m 29s"},
               {3 * MIN + 29 * S + S / 2, "3m 30s"},
               {S + S / 2, "1s 500ms"},
               {S, "1s"},
               {S + 999999, "1s"},
               {1234567, "1.2ms"},
               {5000000, "5ms"},
               {2500, "2.5us"},
               {3000, "3us"},
               {999, "999ns"},
               {0, "0ns"},
               {-5, "-5ns"},
               // A rounded remainder of a whole unit carries into the larger one.
               {H + 59 * MIN + 30 * S, "2h"},
               {D - 1, "1d"},
               {59 * MIN + 59 * S + S / 2, "1h"}};
  // Under a millisecond-sized or smaller duration one unit is shown with at most one decimal,
  // dropped when zero: 1234567 ns is 1.2ms, 5000000 ns is 5ms, and below a microsecond whole
  // nanoseconds keep their sign, as in -5ns; with carry, 1h 59m 30s rounds 59.5 minutes to 60 and
  // prints 2h.
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.ns), c.text) << c.ns;
}

TEST(StringHelpers, TrimReplaceStartsWith) {
  const struct {
    const char* in;
    const char* out;
  } trims[] = {
      {"  go \t\r\n", "go"}, {"a b", "a b"}, {" \t\r\n", ""}, {"", ""}, {"\tx \ty\n", "x \ty"}};
  for (const auto& c : trims) {
    std::string text = c.in;
    // TrimChars trims the string in place and returns it; inner whitespace such as the tab in x
    // \ty stays, and an all-whitespace string becomes empty.
    EXPECT_EQ(TrimChars(text, WS), c.out);
    EXPECT_EQ(text, c.out);
    EXPECT_TRUE(IsTrimmed(text, WS));
  }
  EXPECT_FALSE(IsTrimmed(" a", WS));
  EXPECT_FALSE(IsTrimmed("a\n", WS));

  EXPECT_EQ(ReplaceChar("a_b_c", '_', ' '), "a b c");
  EXPECT_EQ(ReplaceChar("abc", 'x', 'y'), "abc");

  EXPECT_TRUE(StartsWith("usermove", "user"));
  // An empty prefix matches every string, the empty one included.
  EXPECT_TRUE(StartsWith("abc", ""));
  EXPECT_TRUE(StartsWith("", ""));
  EXPECT_FALSE(StartsWith("us", "user"));
  EXPECT_FALSE(StartsWith("xuser", "user"));

  EXPECT_EQ(DigitValue('7'), 7);
  struct Entry {
    const char* name;
  };
  // CStringLess takes objects with a name member as well as plain C strings and orders them
  // character by character: b is not before ab, and a prefix comes before a longer string.
  EXPECT_TRUE(CStringLess(Entry{"abc"}, Entry{"abd"}));
  EXPECT_FALSE(CStringLess(Entry{"b"}, Entry{"ab"}));
  EXPECT_TRUE(CStringLess("ab", "abc"));
}

TEST(CurrentDateTimeText, HasTheClassicLocaleForm) {
  // "%c %Z" in the classic locale: "Tue Mar  5 14:03:09 2024 UTC".
  const std::string text = CurrentDateTimeText();
  // Only the shape is checked, since the text depends on the clock and the zone.
  EXPECT_TRUE(FoundationTest::IsClassicDateTimeText(text)) << text;
}

TEST(Tokenize, InputLineRules) {
  const std::string quotes = "\"'";
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"go  \"a b\"c d", {"go", "a bc", "d"}},
      {" \t\r\n ", {}},
      {"", {}},
      {"\"\"", {""}},
      {"name 'x \"y' z", {"name", "x \"y", "z"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"usermove   e2e4\r\n", {"usermove", "e2e4"}},
      {"ab\"c d\"", {"abc d"}},
      {"x\"\"y\"z\"", {"xyz"}},
      {"'' ''", {"", ""}},
  };
  // Quoted strings glue to neighbouring text, so a"b c"d is the single word ab cd; empty quotes
  // give an empty word, and a quote of the other kind inside a string is kept as text.
  for (const auto& c : cases) {
    EXPECT_EQ(tokenize(c.line, WS, quotes, quotes, ""), c.words) << c.line;
  }
  // Each line leaves a string open; in ok "x' y the single quote does not close the double-quoted
  // string, so a string closes only on its own kind.
  const char* unterminated[] = {"a\"b", "\"", "go 'x", "a\"b c", "ok \"x' y"};
  for (const char* line : unterminated) {
    EXPECT_THROW(tokenize(line, WS, quotes, quotes, ""),
                 ZoraxUtils::unterminated_embedded_string_exception)
        << line;
    // The same failure is also caught as tokenize_exception, so the unterminated-string error
    // derives from it.
    EXPECT_THROW(tokenize(line, WS, quotes, quotes, ""), ZoraxUtils::tokenize_exception) << line;
  }
}

TEST(Tokenize, KeptAndDroppedBrackets) {
  // Brackets named in the last argument stay in the word, so [a b] keeps them, while {c d} and the
  // quoted e f lose their delimiters.
  const auto words = tokenize("generate [a b] {c d} 'e f'", WS, "\"'[{", "\"']}", "[]");
  EXPECT_EQ(words, (std::vector<std::string>{"generate", "[a b]", "c d", "e f"}));
  // Runs of separators give no empty words, and a separator inside quotes belongs to the word.
  EXPECT_EQ(tokenize("x;'a;b';;y", ";", "\"'", "\"'", ""),
            (std::vector<std::string>{"x", "a;b", "y"}));
}

TEST(Tokenize, LongRunsOfGluedQuotesDoNotExhaustTheStack) {
  std::string line;
  for (int i = 0; i < 200000; ++i) line += "\"a\"";
  // Every "a" piece joins the same word, so the line yields one word of 200000 letters.
  const auto words = tokenize(line, WS, "\"'", "\"'", "");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0], std::string(200000, 'a'));
}
