// One input line split into words: the first word is the command word.
#pragma once

#include <string>
#include <vector>

namespace ZoraxInterfaces {

struct TokenizedLine {
  // The line as read, without its line end; commands and error replies carry it.
  std::string line;
  std::vector<std::string> tokens;
};

// Splits at runs of blanks, tabs, carriage returns and line feeds; a part in
// double or single quotes stays one word without its quotes (the other quote
// character may stand inside). Throws ZoraxUtils::tokenize_exception for a
// quote that is not closed.
TokenizedLine TokenizeLine(const std::string& line);

// The tokens first .. end - 1 joined by single blanks; "" when first >= end.
std::string JoinTokens(const TokenizedLine& line, std::size_t first, std::size_t end);

}  // namespace ZoraxInterfaces
