/*
 * The shared base of setting variables. It checks the element count at construction, splits value
 * texts into words and checks their number, guards element reads, and builds a one-line
 * description from the derived type's name and bounds.
 */
#include "optimize/data_type.h"

#include "foundation/text_constants.h"

namespace OptimizeInterface {

namespace {

// The separators of a value text.
constexpr const char* VALUE_SEPARATORS = " \t\r\n";

// Called in the member initializer, so a count below 1 throws before the object exists.
std::int32_t CheckedElementCount(std::int32_t element_count) {
  if (element_count < 1) throw DataType::DataTypeException(ZoraxTexts::SETTINGS_INVALID_SIZE);
  return element_count;
}

}  // namespace

DataType::DataType(std::string name, std::int32_t element_count, bool initialized)
    : name(std::move(name)),
      element_count(CheckedElementCount(element_count)),
      initialized(initialized) {}

DataType::~DataType() = default;

void DataType::SplitValues(const std::string& text, std::vector<std::string>& tokens) const {
  tokens.clear();
  // Example: "  true\tfalse " gives begin 2 and end 6, so "true"; then begin 7 and end 12, so
  // "false"; then no more non-separators, so begin is npos and the loop ends. An empty or
  // all-blank text gives no tokens, so CheckCount throws invalid size.
  std::size_t begin = text.find_first_not_of(VALUE_SEPARATORS);
  while (begin != std::string::npos) {
    const std::size_t end = text.find_first_of(VALUE_SEPARATORS, begin);
    tokens.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = text.find_first_not_of(VALUE_SEPARATORS, end);
  }
  CheckCount(tokens.size());
}

std::string DataType::Describe() const {
  return name + " : " + TypeName() + "[" + std::to_string(element_count) + "] {" +
         MinimumAsString() + ".." + MaximumAsString() + "}";
}

void DataType::CheckReadable(std::int32_t index) const {
  // Initialization is checked before the index, so an uninitialized variable reports not
  // initialized even for a bad index.
  if (!initialized) throw DataTypeException(ZoraxTexts::SETTINGS_NOT_INITIALIZED);
  if (index < 0 || index >= element_count)
    throw DataTypeException(ZoraxTexts::SETTINGS_INDEX_OUT_OF_BOUNDS);
}

void DataType::CheckCount(std::size_t count) const {
  if (count != static_cast<std::size_t>(element_count))
    throw DataTypeException(ZoraxTexts::SETTINGS_INVALID_SIZE);
}

}  // namespace OptimizeInterface
