/*
 * A setting variable of bools. It is set from text, from one bool or from a vector, and read one
 * element at a time. Each set checks the count before storing and marks the variable initialized
 * only after the store succeeds.
 */
#include "optimize/boolean.h"

#include "foundation/text_constants.h"

namespace OptimizeInterface {

// Starts with element_count false entries but not initialized, so Get and ToString throw until a
// set succeeds. The count has already been checked by the base to be at least 1, so the cast never
// sees a negative number.
Boolean::Boolean(std::string name, std::int32_t element_count)
    : DataType(std::move(name), element_count, false),
      value(static_cast<std::size_t>(ElementCount()), false) {}

Boolean::Boolean(bool default_value, std::string name)
    : DataType(std::move(name), 1, true), value(1, default_value) {}

// Every token is parsed into a new vector before value is touched. A wrong count from SplitValues
// or a bad token throws and leaves the old value; for example, "true maybe" on two elements throws
// at "maybe".
void Boolean::SetFromString(const std::string& text) {
  std::vector<std::string> tokens;
  SplitValues(text, tokens);
  std::vector<bool> parsed;
  parsed.reserve(tokens.size());
  for (const std::string& token : tokens) parsed.push_back(ParseBoolean(token));
  value = std::move(parsed);
  MarkInitialized();
}

std::string Boolean::ToString() const {
  if (!IsInitialized()) throw DataTypeException(ZoraxTexts::SETTINGS_NOT_INITIALIZED);
  std::string text;
  // Room for "false" and a blank per element.
  text.reserve(6 * value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (i > 0) text += ' ';
    text += value[i] ? ZoraxTexts::TEXT_TRUE : ZoraxTexts::TEXT_FALSE;
  }
  return text;
}

std::string Boolean::TypeName() const {
  return ZoraxTexts::SETTINGS_BOOLEAN;
}

std::string Boolean::MinimumAsString() const {
  return ZoraxTexts::TEXT_FALSE;
}

std::string Boolean::MaximumAsString() const {
  return ZoraxTexts::TEXT_TRUE;
}

bool Boolean::ParseBoolean(const std::string& token) {
  if (token == ZoraxTexts::TEXT_TRUE) return true;
  if (token == ZoraxTexts::TEXT_FALSE) return false;
  throw DataTypeException(ZoraxTexts::SETTINGS_PARSE_BOOLEAN + token);
}

void Boolean::Set(bool single) {
  // CheckCount(1) makes a list variable throw before value[0] is written.
  CheckCount(1);
  value[0] = single;
  MarkInitialized();
}

void Boolean::Set(const std::vector<bool>& values) {
  CheckCount(values.size());
  value = values;
  MarkInitialized();
}

bool Boolean::Get(std::int32_t index) const {
  CheckReadable(index);
  return value[static_cast<std::size_t>(index)];
}

}  // namespace OptimizeInterface
