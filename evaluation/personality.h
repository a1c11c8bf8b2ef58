// Personality: an integer style value set by name or number. Values -15..15
// print as preset names, each covering one to three neighbouring values;
// "Murvel" stands for -1000 and everything below -15, "Zib" for 1000 and
// everything above 15.
#pragma once

#include <string>

namespace ZoraxEvaluation {

// The preset name that covers `personality`. Never fails.
const std::string& PersonalityName(int personality);

// Reads a personality: "Random" (a fresh value in -20..20), one of the preset
// names, "Default" or an integer; a text that fails and starts with a
// lower-case letter is tried once more with that letter upper-cased. Returns
// false, leaving `personality` unchanged, when the text is not accepted.
bool ParsePersonality(const std::string& text, int& personality);

}  // namespace ZoraxEvaluation
