/*
 * Tests the Boolean and Integer setting variables through their shared DataType interface: parsing
 * of single tokens, splitting of whitespace-separated value text, token-count and bounds checks,
 * and reading back through ToString, Get and Describe. Each outcome is observed through FailureOf,
 * which turns a thrown DataTypeException into its message, so an expected result, success
 * included, is one string comparison. Many cases also check that a rejected update leaves the
 * earlier value, or the unset state, in place, so a set is expected to validate every token before
 * it stores any.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "optimize/boolean.h"
#include "optimize/integer.h"

using OptimizeInterface::Boolean;
using OptimizeInterface::DataType;
using OptimizeInterface::Integer;

namespace {

// The message of the DataTypeException that action throws, or "no exception".
std::string FailureOf(const std::function<void()>& action) {
  // Only DataTypeException is caught, so any other exception escapes and fails the test; the fixed
  // "no exception" result lets success cases use the same comparison as failure cases.
  try {
    action();
  } catch (const DataType::DataTypeException& e) {
    return e.message();
  }
  return "no exception";
}

}  // namespace

TEST(SettingBoolean, ParsesExactlyTrueAndFalse) {
  EXPECT_TRUE(Boolean::ParseBoolean("true"));
  EXPECT_FALSE(Boolean::ParseBoolean("false"));
  // Parsing is exact and case-sensitive: capitalized forms, digits, "yes" and tokens with trailing
  // characters all fail, and the message echoes the token unchanged.
  for (const std::string token : {"True", "TRUE", "1", "yes", "false,", "truex"})
    EXPECT_EQ(FailureOf([&] { Boolean::ParseBoolean(token); }),
              "could not parse boolean: " + token);
}

TEST(SettingInteger, ParsesAsStringToIntDecides) {
  EXPECT_EQ(Integer::ParseInteger("-7"), -7);
  // Leading zeros are accepted, so "007" reads as 7.
  EXPECT_EQ(Integer::ParseInteger("007"), 7);
  EXPECT_EQ(Integer::ParseInteger("2147483647"), INT_MAX);
  // A leading plus sign, trailing characters, a repeated sign and a decimal point are rejected;
  // with INT_MAX accepted and 2147483648 rejected, overflow fails instead of wrapping.
  for (const std::string token : {"+5", "12x", "x", "2147483648", "--1", "1.0"})
    EXPECT_EQ(FailureOf([&] { Integer::ParseInteger(token); }),
              "could not parse integer: " + token);
}

TEST(SettingTypes, ValueTextIsSplitAtAnyWhitespace) {
  // The single-value constructor takes the default first; the list constructor takes the name, the
  // bounds and then the element count, and leaves the value unset.
  Integer single(0, "x", -100, 100);
  // Blanks, tabs, carriage returns and line feeds around the text are dropped, leaving the single
  // token 42.
  single.SetFromString(" \t42 \r\n");
  EXPECT_EQ(single.ToString(), "42");
  Integer list("l", -511, 511, 4);
  // Runs of mixed whitespace count as one separator, and ToString rejoins the four values with
  // single blanks.
  list.SetFromString("\t1  -2\r\n3 \n 4 ");
  EXPECT_EQ(list.ToString(), "1 -2 3 4");

  // Starts non-empty to show that SplitValues replaces the vector's contents instead of appending
  // to them.
  std::vector<std::string> tokens{"stale"};
  list.SplitValues("a \t b\r\nc d", tokens);
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(SettingTypes, WrongTokenCountIsInvalidSizeForEveryType) {
  Boolean flag(true, "b");
  Integer number(5, "i", 0, 10);
  Integer list("l", -511, 511, 4);
  Boolean flags("bl", 3);
  // Empty and whitespace-only texts give zero tokens and fail like too many tokens: a single
  // variable needs exactly one token, the Integer list exactly four and the Boolean list exactly
  // three.
  const std::vector<std::pair<DataType*, std::string>> cases = {
      {&flag, ""},    {&flag, "   \t"},     {&flag, "true false"},
      {&number, ""},  {&number, "1 2"},     {&list, "0 15 10"},
      {&list, "   "}, {&list, "1 2 3 4 5"}, {&flags, "true false"},
  };
  for (const auto& [variable, text] : cases)
    EXPECT_EQ(FailureOf([&] { variable->SetFromString(text); }), "invalid size")
        << variable->Name() << " <" << text << ">";
  // The rejected texts left both defaults in place, and the list, never set, is still
  // uninitialized.
  EXPECT_EQ(flag.ToString(), "true");
  EXPECT_EQ(number.ToString(), "5");
  EXPECT_FALSE(list.IsInitialized());
}

TEST(SettingInteger, ListUpdateIsAllOrNothingAndParseErrorsComeFirst) {
  Integer list("checking_bonus", -511, 511, 4);
  list.SetFromString("0 15 10 65");
  EXPECT_EQ(list.ToString(), "0 15 10 65");

  // One out-of-range element rejects the whole list.
  EXPECT_EQ(FailureOf([&] { list.SetFromString("0 15 10 999"); }), "value out of bounds");
  // Although 999 comes first, the parse failure of x is reported, so every token is parsed before
  // any bound is checked.
  EXPECT_EQ(FailureOf([&] { list.SetFromString("999 x 10 65"); }), "could not parse integer: x");
  EXPECT_EQ(FailureOf([&] { list.SetFromString("1 2 3 y"); }), "could not parse integer: y");
  // Set with a vector applies the same bounds; 512 is one above the maximum of 511.
  EXPECT_EQ(FailureOf([&] { list.Set({1, 2, 512, 4}); }), "value out of bounds");
  EXPECT_EQ(FailureOf([&] { list.Set({1, 2, 3}); }), "invalid size");
  // A single int on a four-element list is a size error; it does not fill or replace one element.
  EXPECT_EQ(FailureOf([&] { list.Set(7); }), "invalid size");
  // After all six failures the last accepted value is unchanged.
  EXPECT_EQ(list.ToString(), "0 15 10 65");

  // Both bounds are accepted as element values.
  list.Set({-511, 0, 0, 511});
  EXPECT_EQ(list.Get(0), -511);
  EXPECT_EQ(list.Get(3), 511);
}

TEST(SettingBoolean, ListUpdateIsAllOrNothing) {
  Boolean flags("flags", 3);
  flags.SetFromString("true false true");
  EXPECT_EQ(flags.ToString(), "true false true");
  // The bad third token rejects the update even though the first two parse.
  EXPECT_EQ(FailureOf([&] { flags.SetFromString("false false maybe"); }),
            "could not parse boolean: maybe");
  // As with Integer, a scalar value is refused for a three-element list.
  EXPECT_EQ(FailureOf([&] { flags.Set(false); }), "invalid size");
  EXPECT_EQ(FailureOf([&] { flags.Set(std::vector<bool>{false, false}); }), "invalid size");
  EXPECT_EQ(flags.ToString(), "true false true");
  flags.Set(std::vector<bool>{false, true, false});
  EXPECT_FALSE(flags.Get(0));
  EXPECT_TRUE(flags.Get(1));
  EXPECT_EQ(flags.ToString(), "false true false");
}

TEST(SettingInteger, BoundsAreInclusive) {
  Integer number(100, "iid_min_reduction", 16, 64000);
  const struct {
    const char* text;
    const char* failure;
  } cases[] = {
      {"16", "no exception"},         {"64000", "no exception"},
      {"15", "value out of bounds"},  {"64001", "value out of bounds"},
      {"-16", "value out of bounds"}, {"-2147483647", "value out of bounds"},
  };
  // Each text goes through both SetFromString and Set with the parsed int, and both paths must
  // give the same outcome.
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf([&] { number.SetFromString(c.text); }), c.failure) << c.text;
    EXPECT_EQ(FailureOf([&] { number.Set(Integer::ParseInteger(c.text)); }), c.failure) << c.text;
  }
  // 64000 was the last accepted value, and the out-of-bounds tries after it left it in place.
  EXPECT_EQ(number.ToString(), "64000");

  // A default equal to the minimum is accepted, and both bounds may be negative.
  Integer negative(-64000, "n", -64000, -1);
  EXPECT_EQ(negative.ToString(), "-64000");
}

TEST(SettingTypes, ConstructionChecksCountAndDefault) {
  // The single-value constructor checks its default against the bounds, one below the minimum and
  // one above the maximum.
  EXPECT_EQ(FailureOf([] { Integer(5, "i", 6, 10); }), "value out of bounds");
  EXPECT_EQ(FailureOf([] { Integer(11, "i", 6, 10); }), "value out of bounds");
  // An element count of zero, like a negative one, is an invalid size.
  EXPECT_EQ(FailureOf([] { Integer("i", 0, 1, 0); }), "invalid size");
  EXPECT_EQ(FailureOf([] { Boolean("b", -1); }), "invalid size");
  // The bounds themselves are not checked against each other.
  EXPECT_EQ(FailureOf([] { Integer("backwards", 10, 0, 2); }), "no exception");
}

TEST(SettingTypes, UnsetVariablesCannotBeRead) {
  Integer number("n", 0, 10, 1);
  Boolean flags("f", 2);
  // Through the base pointer, ToString raises the same error for either type while nothing is set.
  for (DataType* variable : std::vector<DataType*>{&number, &flags}) {
    EXPECT_FALSE(variable->IsInitialized());
    EXPECT_EQ(FailureOf([&] { variable->ToString(); }), "not initialized");
  }
  EXPECT_EQ(FailureOf([&] { number.Get(0); }), "not initialized");
  EXPECT_EQ(FailureOf([&] { flags.Get(0); }), "not initialized");

  // A failed set leaves the variable unset.
  EXPECT_EQ(FailureOf([&] { number.SetFromString("11"); }), "value out of bounds");
  EXPECT_EQ(FailureOf([&] { flags.SetFromString("true"); }), "invalid size");
  EXPECT_FALSE(number.IsInitialized());
  EXPECT_EQ(FailureOf([&] { number.ToString(); }), "not initialized");

  // Bounds and type need no value.
  EXPECT_EQ(number.Describe(), "n : integer[1] {0..10}");
  // A boolean describes its bounds as false..true.
  EXPECT_EQ(flags.Describe(), "f : boolean[2] {false..true}");

  number.Set(3);
  EXPECT_TRUE(number.IsInitialized());
  EXPECT_EQ(number.ToString(), "3");
}

TEST(SettingTypes, GetChecksTheIndex) {
  Integer list("l", -511, 511, 3);
  list.Set({4, 5, 6});
  Boolean flag(true, "enable_ettc");
  EXPECT_EQ(list.Get(2), 6);
  EXPECT_TRUE(flag.Get(0));
  // Negative indexes, INT_MIN among them, and the index equal to the element count are rejected,
  // so valid indexes run from 0 to count minus one.
  for (const int index : {-1, 3, INT_MIN})
    EXPECT_EQ(FailureOf([&] { list.Get(index); }), "index out of bounds") << index;
  // A single variable has only index 0.
  EXPECT_EQ(FailureOf([&] { flag.Get(1); }), "index out of bounds");
  EXPECT_EQ(FailureOf([&] { flag.Get(-1); }), "index out of bounds");
}

TEST(SettingTypes, DescribeNamesTypeCountAndBounds) {
  // Describe joins the name, " : ", the type name, the element count in brackets and the bounds as
  // {min..max}.
  EXPECT_EQ(Integer(64, "root_distance_multiplier", 1, 6400).Describe(),
            "root_distance_multiplier : integer[1] {1..6400}");
  EXPECT_EQ(Boolean(true, "enable_ettc").Describe(), "enable_ettc : boolean[1] {false..true}");
  EXPECT_EQ(Integer("capture_move_sorting_bonus", -511, 511, 6).Describe(),
            "capture_move_sorting_bonus : integer[6] {-511..511}");
}
