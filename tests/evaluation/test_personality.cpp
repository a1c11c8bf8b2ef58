/*
 * Tests the two-way mapping between personality values and names. PersonalityName maps bands of
 * integers to names, with one name for everything below -15 and one for everything above 15.
 * ParsePersonality accepts names in their own spelling or all lower case, "Default", plain decimal
 * numbers and "Random". It returns false and leaves the value untouched for any other text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "evaluation/personality.h"
#include "foundation/random.h"

namespace {

using ZoraxEvaluation::ParsePersonality;
using ZoraxEvaluation::PersonalityName;

// Bands are one or two values wide, or three for Drelno and Brumex. Every value under -15 prints
// Murvel and every value over 15 prints Zib, up to the int extremes.
TEST(PersonalityTest, NamesOfValues) {
  const struct {
    int value;
    const char* name;
  } cases[] = {
      {-15, "Drelno"},     {-14, "Drelno"},
      {-13, "Drelno"},     {-12, "Ulmarr"},
      {-11, "Ulmarr"},     {-10, "Gondrel"},
      {-9, "Gondrel"},     {-8, "Yusto"},
      {-7, "Yusto"},       {-6, "Quarno"},
      {-5, "Quarno"},      {-4, "Holbe"},
      {-3, "Holbe"},       {-2, "Tolvy"},
      {-1, "Tolvy"},       {0, "Zorax"},
      {1, "Seldor"},       {2, "Seldor"},
      {3, "Ebrin"},        {4, "Ebrin"},
      {5, "Oxtren"},       {6, "Oxtren"},
      {7, "Wendra"},       {8, "Wendra"},
      {9, "Brumex"},       {10, "Brumex"},
      {11, "Brumex"},      {12, "Jelvo"},
      {13, "Jelvo"},       {14, "Pirnak"},
      {15, "Pirnak"},      {-16, "Murvel"},
      {-1000, "Murvel"},   {-2147483647 - 1, "Murvel"},
      {16, "Zib"},         {1000, "Zib"},
      {2147483647, "Zib"},
  };
  for (const auto& c : cases) EXPECT_EQ(PersonalityName(c.value), c.name) << c.value;
}

TEST(PersonalityTest, ParsesNamesNumbersAndLowerCaseSpellings) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"Drelno", -15}, {"Ulmarr", -12},   {"Gondrel", -10}, {"Yusto", -8},  {"Quarno", -6},
      {"Holbe", -4},   {"Tolvy", -2},     {"Zorax", 0},     {"Default", 0}, {"Seldor", 2},
      {"Ebrin", 4},    {"Oxtren", 6},     {"Wendra", 8},    {"Brumex", 11}, {"Jelvo", 13},
      {"Pirnak", 15},  {"Murvel", -1000}, {"Zib", 1000},    {"brumex", 11}, {"default", 0},
      {"zib", 1000},   {"9", 9},          {"-16", -16},     {"5000", 5000}, {"007", 7},
  };
  for (const auto& c : cases) {
    // 12345 is written first so that a parse that never sets the value shows up.
    int value = 12345;
    EXPECT_TRUE(ParsePersonality(c.text, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(PersonalityTest, RejectsOtherTextsAndKeepsTheValue) {
  for (const char* text :
       {"bRUMEX", "BRUMEX", "RANDOM", "x", "", "Zorax ", "+5", "1.5", "99999999999"}) {
    int value = 42;
    EXPECT_FALSE(ParsePersonality(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 42) << text;
  }
}

TEST(PersonalityTest, NamesReadBackAsTheirPresetValue) {
  // A printed name reads back as the one value of its preset.
  const struct {
    int printed;
    int read_back;
  } cases[] = {{9, 11}, {1, 2}, {-13, -15}, {0, 0}, {-16, -1000}, {16, 1000}};
  for (const auto& c : cases) {
    int value = 0;
    ASSERT_TRUE(ParsePersonality(PersonalityName(c.printed), value));
    EXPECT_EQ(value, c.read_back) << c.printed;
  }
}

// Every value prints as a name that reads back as a value printing the same
// name; every name but "Default" prints as itself after reading.
TEST(PersonalityTest, NamesAndValuesRoundTrip) {
  // The range runs past the ±1000 presets of Murvel and Zib. Inside -15..15 a preset is at most 2
  // away from the printed value, for example 9 against 11.
  for (int value = -1100; value <= 1100; ++value) {
    const std::string& name = PersonalityName(value);
    int read = 99999;
    ASSERT_TRUE(ParsePersonality(name, read)) << value;
    EXPECT_EQ(PersonalityName(read), name) << value;
    if (value >= -15 && value <= 15) {
      EXPECT_LE(std::abs(read - value), 2) << value;
    }
  }
  for (const char* name :
       {"Drelno", "Ulmarr", "Gondrel", "Yusto", "Quarno", "Holbe", "Tolvy", "Zorax", "Seldor",
        "Ebrin", "Oxtren", "Wendra", "Brumex", "Jelvo", "Pirnak", "Murvel", "Zib"}) {
    int read = 99999;
    ASSERT_TRUE(ParsePersonality(name, read)) << name;
    EXPECT_EQ(PersonalityName(read), name);
  }
  // "Default" reads as 0, which prints as Zorax. That is why it is the one name that does not
  // print as itself.
  int read = 99999;
  ASSERT_TRUE(ParsePersonality("Default", read));
  EXPECT_EQ(PersonalityName(read), "Zorax");
}

TEST(PersonalityTest, RandomTakesTheNextClockSeededDraw) {
  for (const char* text : {"Random", "random"}) {
    // The expected value comes from the generator GetGenerator hands out before the parse: the low
    // 16 bits of its next draw, mod 41, minus 20. A draw of 100, for example, gives 100 % 41 - 20
    // = -2.
    ZoraxRandom::MinStdRandom next = ZoraxRandom::ClockSeedRandom::GetGenerator();
    const int expected = static_cast<int>(next.Next() & 0xffff) % 41 - 20;
    int value = 1000;
    ASSERT_TRUE(ParsePersonality(text, value));
    EXPECT_EQ(value, expected) << text;
  }
}

// Over 3000 draws, every result must stay within -20..20, and all 41 values must appear at least
// once.
TEST(PersonalityTest, RandomSpreadsOverMinus20To20) {
  std::set<int> seen;
  for (int i = 0; i < 3000; ++i) {
    int value = 0;
    ASSERT_TRUE(ParsePersonality("Random", value));
    ASSERT_GE(value, -20);
    ASSERT_LE(value, 20);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 41u);
}

}  // namespace
