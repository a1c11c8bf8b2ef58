/*
 * Parses and prints numbers and provides small string helpers for the rest of the program. The
 * parsers are strict. StringToInt strips a single leading minus and any leading zeros, then
 * accepts only text that prints back to itself. StringToUnsigned checks every character and guards
 * every step against overflow. Both throw string_conversion_error, and so does ParseByteSize,
 * which removes one unit letter and passes the rest to StringToUnsigned. FormatByteSize and
 * FormatDuration pick the largest unit that fits and print through Format. tokenize walks the text
 * once and carries a partly built word across quoted sections.
 */
#include "foundation/string_conversions.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace {

constexpr std::uint64_t MAX_U64 = std::numeric_limits<std::uint64_t>::max();

// Prints one value into a 64-byte buffer and returns it as a string; snprintf cuts longer output,
// and every format used here prints a single integer or a short decimal, far below that length.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

// Recursion strips a single leading minus and any leading zeros, so the stream below only sees
// canonical digits. Traces: "-007" → "007" → "7" → 7 → -7; "000" → 0. The smallest int is out of
// reach: "-2147483648" recurses on "2147483648", which fails the round trip.
int StringToInt(const std::string& text) {
  // 1. Empty text.
  if (text.empty()) throw string_conversion_error();
  // A single character goes straight to the stream: "7" reads and prints back, while "-" prints
  // back as "0" and throws.
  if (text.size() > 1) {
    // A '-' anywhere after the first character turns off both shortcuts, so text such as "0-5"
    // reaches the stream and fails the round trip.
    const bool more_minus = text.find('-', 1) != std::string::npos;
    // 3. A leading "-": the rest must be a valid non-negative number.
    if (text[0] == '-' && !more_minus) return -StringToInt(text.substr(1));
    // 4. Leading zeros.
    if (text[0] == '0' && !more_minus) {
      const std::size_t first = text.find_first_not_of('0');
      if (first == std::string::npos) return 0;
      return StringToInt(text.substr(first));
    }
  }
  // 5. Read with a stream; the value must print back to the same text.
  std::istringstream in(text);
  int value = 0;
  in >> value;
  // The round trip rejects whatever the stream read differently from the text: a '+' sign, spaces,
  // trailing characters, or an out-of-range value whose stored result cannot print back as the
  // same digits.
  if (Format("%d", value) != text) throw string_conversion_error();
  return value;
}

// Rejects a leading zero (except "0" itself) and any non-digit, including signs and spaces.
std::uint64_t StringToUnsigned(const std::string& text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) throw string_conversion_error();
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw string_conversion_error();
    const std::uint64_t digit = static_cast<std::uint64_t>(DigitValue(c));
    // value * 10 + digit fits exactly when value <= (MAX_U64 - digit) / 10. With value
    // 1844674407370955161, digit 5 gives the bound 1844674407370955161 and the result
    // 18446744073709551615, the maximum; digit 6 gives the bound 1844674407370955160, so it
    // throws.
    if (value > (MAX_U64 - digit) / 10) throw string_conversion_error();
    value = value * 10 + digit;
  }
  return value;
}

std::string ToString(std::uint64_t value) {
  static const char DIGITS[] = "0123456789";
  std::string text;
  // The do-while emits at least one digit, so 0 gives "0"; digits come least significant first and
  // are reversed at the end, e.g. 120 → "021" → "120".
  do {
    text += DIGITS[value % 10];
    value /= 10;
  } while (value != 0);
  return std::string(text.rbegin(), text.rend());
}

std::string ToString(std::int64_t value) {
  if (value >= 0) return ToString(static_cast<std::uint64_t>(value));
  // Negating in unsigned arithmetic also covers the smallest value: -9223372036854775808 becomes
  // 2^63 and prints with its minus, where negating the signed value would overflow.
  return "-" + ToString(std::uint64_t{0} - static_cast<std::uint64_t>(value));
}

std::uint64_t ParseByteSize(const std::string& text) {
  if (text.empty()) throw string_conversion_error();
  std::uint64_t multiplier = 1;
  switch (text.back()) {
    case 'K':
    case 'k':
      multiplier = std::uint64_t{1} << 10;
      break;
    case 'M':
    case 'm':
      multiplier = std::uint64_t{1} << 20;
      break;
    case 'G':
    case 'g':
      multiplier = std::uint64_t{1} << 30;
      break;
    case 'T':
    case 't':
      multiplier = std::uint64_t{1} << 40;
      break;
    default:
      break;
  }
  // The text keeps all its characters unless a unit letter was recognised: "10K" → "10" × 1024 =
  // 10240; "K" alone leaves an empty number, which StringToUnsigned rejects; "10B" keeps its 'B'
  // and is rejected there too.
  const std::string number = multiplier == 1 ? text : text.substr(0, text.size() - 1);
  const std::uint64_t value = StringToUnsigned(number);
  // Overflow is tested before multiplying: with T the bound is 16777215, so "16777215T" passes and
  // "16777216T", which would be 2^64, throws.
  if (value > MAX_U64 / multiplier) throw string_conversion_error();
  return value * multiplier;
}

std::string FormatByteSize(std::uint64_t bytes) {
  // Below 1024 the count is exact and has no decimals: 512 → "512 byte".
  if (bytes < 1024)
    return Format("%lu", static_cast<unsigned long>(bytes)) + " " + ZoraxTexts::UNIT_BYTE;
  const std::string* unit;
  std::uint64_t divisor;
  if (bytes < (std::uint64_t{1} << 20)) {
    unit = &ZoraxTexts::UNIT_KILOBYTE;
    divisor = std::uint64_t{1} << 10;
  } else if (bytes < (std::uint64_t{1} << 30)) {
    unit = &ZoraxTexts::UNIT_MEGABYTE;
    divisor = std::uint64_t{1} << 20;
  } else if (bytes < (std::uint64_t{1} << 40)) {
    unit = &ZoraxTexts::UNIT_GIGABYTE;
    divisor = std::uint64_t{1} << 30;
  } else {
    unit = &ZoraxTexts::UNIT_TERABYTE;
    divisor = std::uint64_t{1} << 40;
  }
  // Exact in 128 bits, so the largest sizes are truncated correctly too.
  const unsigned __int128 x = static_cast<unsigned __int128>(bytes) * 100 / divisor;
  const auto whole = static_cast<unsigned long long>(x / 100);
  const auto hundredths = static_cast<unsigned>(x % 100);
  return Format("%llu", whole) + "." + Format("%02u", hundredths) + " " + *unit;
}

std::string FormatDuration(std::int64_t ns) {
  constexpr std::int64_t US = 1000;
  constexpr std::int64_t MS = 1000 * US;
  constexpr std::int64_t SECOND = 1000 * MS;
  constexpr std::int64_t MINUTE = 60 * SECOND;
  constexpr std::int64_t HOUR = 60 * MINUTE;
  constexpr std::int64_t DAY = 24 * HOUR;

  // Each step prints its whole count and hands the rounded remainder to the
  // next, smaller unit; a remainder that rounds up to a whole unit of the
  // larger one is carried into it ("2h", not "1h 60m").
  auto rounded = [](std::int64_t rest, std::int64_t unit) { return (rest + unit / 2) / unit; };
  // Leaves out a zero smaller part, so two hours print as "2h", not "2h 0m".
  auto two_units = [](std::int64_t big, const char* big_suffix, std::int64_t small,
                      const char* small_suffix) {
    std::string text = Format("%ld", static_cast<long>(big)) + big_suffix;
    if (small > 0) text += " " + Format("%ld", static_cast<long>(small)) + small_suffix;
    return text;
  };
  if (ns >= DAY) {
    std::int64_t days = ns / DAY;
    std::int64_t hours = rounded(ns % DAY, HOUR);
    // Trace of the carry: 1 day 23 h 40 min gives days 1 and hours (23h40m + 30m) / 1h = 24, which
    // becomes days 2, hours 0 and prints "2d".
    if (hours == 24) ++days, hours = 0;
    return two_units(days, "d", hours, "h");
  }
  if (ns >= HOUR) {
    std::int64_t hours = ns / HOUR;
    std::int64_t minutes = rounded(ns % HOUR, MINUTE);
    if (minutes == 60) ++hours, minutes = 0;
    // A carry can fill a whole day: 23 h 59 min 40 s rounds to 24 h and prints "1d" instead of
    // "24h".
    if (hours == 24) return "1d";
    return two_units(hours, "h", minutes, "m");
  }
  if (ns >= MINUTE) {
    std::int64_t minutes = ns / MINUTE;
    std::int64_t seconds = rounded(ns % MINUTE, SECOND);
    if (seconds == 60) ++minutes, seconds = 0;
    if (minutes == 60) return "1h";
    return two_units(minutes, "m", seconds, "s");
  }
  if (ns >= SECOND) {
    const std::int64_t rest = ns % SECOND;
    // Milliseconds here are truncated, not rounded: 1.9995 s prints "1s 999ms".
    return two_units(ns / SECOND, "s", rest >= MS ? rest / MS : 0, "ms");
  }
  if (ns >= MS) {
    if (ns % MS == 0) return Format("%ld", static_cast<long>(ns / MS)) + "ms";
    // Truncates to hundredths of a millisecond, then printf rounds to one decimal: 1234567 ns →
    // 123 → 1.23 → "1.2ms".
    return Format("%0.1f", static_cast<double>(ns / (MS / 100)) / 100.0) + "ms";
  }
  // Every negative value also ends here and prints as raw nanoseconds, e.g. -5000 → "-5000ns".
  if (ns < US) return Format("%ld", static_cast<long>(ns)) + "ns";
  if (ns % US == 0) return Format("%ld", static_cast<long>(ns / US)) + "us";
  return Format("%0.1f", static_cast<double>(ns / (US / 100)) / 100.0) + "us";
}

// Text made only of set characters becomes empty; otherwise the span from the first to the last
// kept character replaces it, e.g. " a b\t" → "a b". Returns the same string it changed, so calls
// can be chained.
std::string& TrimChars(std::string& text, const std::string& set) {
  const std::size_t first = text.find_first_not_of(set);
  if (first == std::string::npos) {
    text.clear();
  } else {
    const std::size_t last = text.find_last_not_of(set);
    text = text.substr(first, last - first + 1);
  }
  return text;
}

// Looks only at the two ends; empty text counts as trimmed, which matches what TrimChars leaves.
bool IsTrimmed(const std::string& text, const std::string& set) {
  return text.empty() || (set.find(text.front()) == std::string::npos &&
                          set.find(text.back()) == std::string::npos);
}

// Works on its own by-value parameter and returns it, so the caller's string stays as it was.
std::string ReplaceChar(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// localtime_r fills a local struct rather than shared static storage, and the classic locale keeps
// the text the same whatever global locale the program has set.
std::string CurrentDateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::put_time(&local, "%c %Z");
  return out.str();
}

namespace ZoraxUtils {

// Trace with separators " ", both quote lists "\"" and no kept quotes: text a"b c"d e yields "a",
// the quoted "b c" and "d" glued into "ab cd", then "e". An empty quoted section between
// separators yields an empty word: a "" b → "a", "", "b".
std::vector<std::string> tokenize(const std::string& text, const std::string& separators,
                                  const std::string& opening_quotes,
                                  const std::string& closing_quotes,
                                  const std::string& kept_quotes) {
  auto is_separator = [&](char c) { return separators.find(c) != std::string::npos; };
  auto is_kept = [&](char c) { return kept_quotes.find(c) != std::string::npos; };
  const std::size_t n = text.size();

  // A quoted section glues to the text before and after it, so a word is
  // built piece by piece until a separator or the end follows a piece.
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  std::size_t pos = 0;
  for (;;) {
    if (!in_word) {
      while (pos < n && is_separator(text[pos])) ++pos;
      // Only separators were left, so a trailing run of separators adds no empty word.
      if (pos == n) break;
    }
    const std::size_t quote_index = opening_quotes.find(text[pos]);
    if (quote_index != std::string::npos) {
      // Quoted section from pos to the closing character that pairs with it.
      const char open = text[pos];
      // at() throws std::out_of_range when closing_quotes has fewer characters than
      // opening_quotes.
      const char close = closing_quotes.at(quote_index);
      // The first later occurrence of the closing character ends the section, so sections do not
      // nest and an opening character inside one is plain text.
      const std::size_t end = text.find(close, pos + 1);
      if (end == std::string::npos) throw unterminated_embedded_string_exception();
      if (is_kept(open)) word += open;
      word.append(text, pos + 1, end - pos - 1);
      if (is_kept(close)) word += close;
      pos = end + 1;
      // Text right after the closing quote continues the same word; a separator or the end of the
      // text finishes it.
      in_word = pos < n && !is_separator(text[pos]);
      if (!in_word) {
        words.push_back(std::move(word));
        word.clear();
      }
      continue;
    }
    std::size_t end = text.find_first_of(separators, pos);
    if (end == std::string::npos) end = n;
    const std::size_t quote = text.find_first_of(opening_quotes, pos);
    // A quote before the next separator splits the piece: the text up to the quote joins the word,
    // and the next turn reads the quoted section.
    if (quote != std::string::npos && quote < end) {
      // The word continues with a quoted section.
      word.append(text, pos, quote - pos);
      pos = quote;
      in_word = true;
      continue;
    }
    word.append(text, pos, end - pos);
    words.push_back(std::move(word));
    word.clear();
    in_word = false;
    pos = end;
  }
  return words;
}

}  // namespace ZoraxUtils
