/*
 * Stores one bounded 32-bit integer or a fixed-length list of them, and converts between the
 * stored values and a space-separated text. Every write, from text or from ints, checks every
 * element against the inclusive bounds before the stored vector is replaced. A rejected input
 * therefore leaves the previous values and the initialized state untouched. ToString throws until
 * some write has marked the variable initialized.
 */
#include "optimize/integer.h"

#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"

namespace OptimizeInterface {

// The base class is constructed before value, so ElementCount() already reflects element_count,
// and the list starts as that many zeros.
Integer::Integer(std::string name, std::int32_t minimum, std::int32_t maximum,
                 std::int32_t element_count)
    : DataType(std::move(name), element_count, false),
      value(static_cast<std::size_t>(ElementCount()), 0),
      minimum(minimum),
      maximum(maximum) {}

Integer::Integer(std::int32_t default_value, std::string name, std::int32_t minimum,
                 std::int32_t maximum)
    : DataType(std::move(name), 1, true),
      value(1, default_value),
      minimum(minimum),
      maximum(maximum) {
  // This runs after the initializer list has set minimum and maximum. A bad default makes
  // construction throw, so no Integer is ever created holding an out-of-bounds default.
  CheckRange(default_value);
}

void Integer::SetFromString(const std::string& text) {
  std::vector<std::string> tokens;
  SplitValues(text, tokens);
  // Parse errors are reported before range errors, whatever their positions.
  std::vector<std::int32_t> parsed;
  parsed.reserve(tokens.size());
  for (const std::string& token : tokens) parsed.push_back(ParseInteger(token));
  for (const std::int32_t element : parsed) CheckRange(element);
  value = std::move(parsed);
  MarkInitialized();
}

std::string Integer::ToString() const {
  if (!IsInitialized()) throw DataTypeException(ZoraxTexts::SETTINGS_NOT_INITIALIZED);
  std::string text;
  // The reserve guesses six characters per element, which is 18 for three values; longer numbers
  // only make the string grow.
  text.reserve(6 * value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(value[i]);
  }
  return text;
}

std::string Integer::TypeName() const {
  return ZoraxTexts::SETTINGS_INTEGER;
}

std::string Integer::MinimumAsString() const {
  return std::to_string(minimum);
}

std::string Integer::MaximumAsString() const {
  return std::to_string(maximum);
}

std::int32_t Integer::ParseInteger(const std::string& token) {
  try {
    // Only string_conversion_error is translated; any other exception from StringToInt passes
    // through unchanged.
    return StringToInt(token);
  } catch (const string_conversion_error&) {
    throw DataTypeException(ZoraxTexts::SETTINGS_PARSE_INTEGER + token);
  }
}

void Integer::CheckRange(std::int32_t element) const {
  // Both bounds are inclusive: with minimum 0 and maximum 10, both 0 and 10 pass, while -1 and 11
  // throw.
  if (element < minimum || element > maximum)
    throw DataTypeException(ZoraxTexts::SETTINGS_VALUE_OUT_OF_BOUNDS);
}

void Integer::Set(std::int32_t single) {
  CheckCount(1);
  CheckRange(single);
  value[0] = single;
  MarkInitialized();
}

void Integer::Set(const std::vector<std::int32_t>& values) {
  CheckCount(values.size());
  for (const std::int32_t element : values) CheckRange(element);
  value = values;
  MarkInitialized();
}

std::int32_t Integer::Get(std::int32_t index) const {
  CheckReadable(index);
  return value[static_cast<std::size_t>(index)];
}

}  // namespace OptimizeInterface
