/*
 * Converts between personality integers and their names. PersonalityName clamps a value to
 * -15..15, answering MURVEL below and ZIB above, and otherwise indexes the printed-name table.
 * ParsePersonality tries the exact forms first, then the same text with its first letter
 * upper-cased. The printed table maps every value to a name, while the named table maps each name
 * to a single value, so a value printed and read back can change: -14 prints as DRELNO, which
 * reads as -15.
 */
#include "evaluation/personality.h"

#include <iterator>

#include "foundation/random.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"

namespace ZoraxEvaluation {

namespace {

using namespace ZoraxTexts;

// Bounds of the printed table; the static_assert below ties its length to the 31 values between
// them.
constexpr int kLowestPreset = -15;
constexpr int kHighestPreset = 15;

// The name printed for each value of -15..15, indexed by value + 15.
const std::string* const kPrintedNames[] = {
    &PERSONALITY_DRELNO,  &PERSONALITY_DRELNO,  &PERSONALITY_DRELNO,  // -15..-13
    &PERSONALITY_ULMARR,  &PERSONALITY_ULMARR,                        // -12..-11
    &PERSONALITY_GONDREL, &PERSONALITY_GONDREL,                       // -10..-9
    &PERSONALITY_YUSTO,   &PERSONALITY_YUSTO,                         // -8..-7
    &PERSONALITY_QUARNO,  &PERSONALITY_QUARNO,                        // -6..-5
    &PERSONALITY_HOLBE,   &PERSONALITY_HOLBE,                         // -4..-3
    &PERSONALITY_TOLVY,   &PERSONALITY_TOLVY,                         // -2..-1
    &PERSONALITY_ZORAX,                                               // 0
    &PERSONALITY_SELDOR,  &PERSONALITY_SELDOR,                        // 1..2
    &PERSONALITY_EBRIN,   &PERSONALITY_EBRIN,                         // 3..4
    &PERSONALITY_OXTREN,  &PERSONALITY_OXTREN,                        // 5..6
    &PERSONALITY_WENDRA,  &PERSONALITY_WENDRA,                        // 7..8
    &PERSONALITY_BRUMEX,  &PERSONALITY_BRUMEX,  &PERSONALITY_BRUMEX,  // 9..11
    &PERSONALITY_JELVO,   &PERSONALITY_JELVO,                         // 12..13
    &PERSONALITY_PIRNAK,  &PERSONALITY_PIRNAK,                        // 14..15
};
static_assert(std::size(kPrintedNames) == kHighestPreset - kLowestPreset + 1,
              "one name per value of -15..15");

struct NamedPersonality {
  const std::string* name;
  int value;
};

// The value each name reads as.
const NamedPersonality kNamedPersonalities[] = {
    {&PERSONALITY_DRELNO, -15}, {&PERSONALITY_ULMARR, -12},   {&PERSONALITY_GONDREL, -10},
    {&PERSONALITY_YUSTO, -8},   {&PERSONALITY_QUARNO, -6},    {&PERSONALITY_HOLBE, -4},
    {&PERSONALITY_TOLVY, -2},   {&PERSONALITY_ZORAX, 0},      {&PERSONALITY_DEFAULT, 0},
    {&PERSONALITY_SELDOR, 2},   {&PERSONALITY_EBRIN, 4},      {&PERSONALITY_OXTREN, 6},
    {&PERSONALITY_WENDRA, 8},   {&PERSONALITY_BRUMEX, 11},    {&PERSONALITY_JELVO, 13},
    {&PERSONALITY_PIRNAK, 15},  {&PERSONALITY_MURVEL, -1000}, {&PERSONALITY_ZIB, 1000},
};

// Steps 1-3: "Random", a name, an integer.
bool ParseExactPersonality(const std::string& text, int& personality) {
  if (text == PERSONALITY_RANDOM) {
    const int draw = ZoraxRandom::ClockSeedRandom::RandomInt();
    // A non-negative draw gives a result in -20..20: a draw of 45 gives 45 % 41 = 4, then 4 - 20 =
    // -16.
    personality = draw % 41 - 20;
    return true;
  }
  // The first matching name wins. ZORAX and DEFAULT both read as 0, and MURVEL and ZIB read as
  // -1000 and 1000, which the clamps of PersonalityName print back as the same names.
  for (const NamedPersonality& named : kNamedPersonalities) {
    if (text == *named.name) {
      personality = named.value;
      return true;
    }
  }
  // When StringToInt throws, the assignment never happens, so personality is unchanged; only
  // string_conversion_error is caught here.
  try {
    personality = StringToInt(text);
    return true;
  } catch (const string_conversion_error&) {
    return false;
  }
}

}  // namespace

const std::string& PersonalityName(int personality) {
  if (personality < kLowestPreset) return PERSONALITY_MURVEL;
  if (personality > kHighestPreset) return PERSONALITY_ZIB;
  // The index is the value plus 15: 7 gives index 22, whose entry is WENDRA.
  return *kPrintedNames[personality - kLowestPreset];
}

bool ParsePersonality(const std::string& text, int& personality) {
  if (ParseExactPersonality(text, personality)) return true;
  // Accept the lower-case spellings: only the first letter is changed.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    std::string capitalised = text;
    capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
    return ParseExactPersonality(capitalised, personality);
  }
  return false;
}

}  // namespace ZoraxEvaluation
