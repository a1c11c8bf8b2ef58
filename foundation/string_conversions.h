// Text and number conversions, small string helpers and the tokenizer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/text_constants.h"

// Thrown by StringToInt, StringToUnsigned and ParseByteSize; carries no message.
class string_conversion_error {};

// An optional "-", leading zeros and decimal digits, nothing else; the range
// is -2147483647..2147483647.
int StringToInt(const std::string& text);
// Decimal digits without a leading zero (except "0" itself), up to 2^64 - 1.
std::uint64_t StringToUnsigned(const std::string& text);

std::string ToString(std::int64_t value);
std::string ToString(std::uint64_t value);
// Overloads that keep calls with other integer types unambiguous.
inline std::string ToString(int value) {
  return ToString(static_cast<std::int64_t>(value));
}
inline std::string ToString(long long value) {
  return ToString(static_cast<std::int64_t>(value));
}
inline std::string ToString(unsigned value) {
  return ToString(static_cast<std::uint64_t>(value));
}
inline std::string ToString(unsigned long long value) {
  return ToString(static_cast<std::uint64_t>(value));
}

// The character's code minus that of '0'; no check.
inline int DigitValue(char c) {
  return c - '0';
}

// A number with an optional K, M, G or T suffix (either case, powers of 1024).
std::uint64_t ParseByteSize(const std::string& text);
// "<n> byte" below 1024, else the truncated value with two decimals and the unit.
std::string FormatByteSize(std::uint64_t bytes);
// At most two units, the larger truncated, the smaller rounded ("1h 30m").
std::string FormatDuration(std::int64_t nanoseconds);

// Removes leading and trailing characters of the set, in place.
std::string& TrimChars(std::string& text, const std::string& set = ZoraxTexts::WHITESPACE);
bool IsTrimmed(const std::string& text, const std::string& set = ZoraxTexts::WHITESPACE);
std::string ReplaceChar(std::string text, char from, char to);
bool StartsWith(const std::string& text, const std::string& prefix);

// Byte-wise order of the C-string keys of two records; a record's key is
// its member `name` (help-screen entries) or the record itself when it is a
// C string.
inline bool CStringLess(const char* a, const char* b) {
  return std::strcmp(a, b) < 0;
}
template <typename Record>
bool CStringLess(const Record& a, const Record& b) {
  return std::strcmp(a.name, b.name) < 0;
}

// The current local date and time as strftime "%c %Z" in the classic locale.
std::string CurrentDateTimeText();

namespace ZoraxUtils {

class tokenize_exception {};
class unterminated_embedded_string_exception : public tokenize_exception {};

// Splits the text into words at runs of separators; a quoted section (the
// i-th opening character up to the i-th closing character) stays in its word
// whatever it holds, glued to the text around it. Quote characters are kept
// only when they are in kept_quotes. Throws
// unterminated_embedded_string_exception for an opening quote without its
// closing character.
std::vector<std::string> tokenize(const std::string& text, const std::string& separators,
                                  const std::string& opening_quotes,
                                  const std::string& closing_quotes,
                                  const std::string& kept_quotes);

}  // namespace ZoraxUtils
