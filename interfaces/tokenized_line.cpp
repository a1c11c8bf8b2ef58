/*
 * Splits an input line into words, keeping the line itself beside them, and joins a range of the
 * words back together.
 */
#include "interfaces/tokenized_line.h"

#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"

namespace ZoraxInterfaces {

TokenizedLine TokenizeLine(const std::string& line) {
  TokenizedLine result;
  result.line = line;
  result.tokens = ZoraxUtils::tokenize(line, ZoraxTexts::WHITESPACE, "\"'", "\"'", "");
  return result;
}

std::string JoinTokens(const TokenizedLine& line, std::size_t first, std::size_t end) {
  std::string text;
  // end is clamped to the token count: first 1 and end 10 on three tokens gives tokens 1 and 2.
  for (std::size_t i = first; i < end && i < line.tokens.size(); ++i) {
    if (i > first) text += ' ';
    text += line.tokens[i];
  }
  return text;
}

}  // namespace ZoraxInterfaces
