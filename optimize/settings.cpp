/*
 * Builds and queries the registry of settings variables. Both builders clear the list and create
 * one DataType per row of SETTING_DEFINITIONS, in table order. The default builder gives every
 * variable its default value; the reading builder leaves them uninitialized for a file to fill.
 * Lookups by name scan the list linearly and take the first match. The string accessors turn a
 * missing name into UnknownVariable and a DataType rejection into InvalidData.
 */
#include "optimize/settings.h"

#include "foundation/text_constants.h"
#include "optimize/boolean.h"
#include "optimize/integer.h"

namespace OptimizeInterface {

namespace {

// Room reserved per variable in the display text.
constexpr std::size_t DISPLAY_CHARACTERS_PER_VARIABLE = 100;

// A list variable named x holding 1, 2 and 3 appends "x=1 2 3" and a line feed. An uninitialized
// Integer throws from its ToString here.
void AppendLine(const DataType& variable, std::string& out) {
  out += variable.Name();
  out += '=';
  out += variable.ToString();
  out += '\n';
}

}  // namespace

const std::string& Settings::FixedSettingsReason() {
  return ZoraxTexts::ERR_FIXED_SETTINGS;
}

Settings::Settings() {
  CreateDefaultVariables();
}

Settings::~Settings() = default;

void Settings::CreateDefaultVariables() {
  variables.clear();
  variables.reserve(SETTINGS_VARIABLE_COUNT);
  for (const SettingDefinition& row : SETTING_DEFINITIONS) {
    switch (row.type) {
      case SettingType::BOOLEAN:
        variables.push_back(std::make_unique<Boolean>(row.boolean_default, row.name));
        break;
      case SettingType::INTEGER:
        variables.push_back(
            std::make_unique<Integer>(row.integer_default, row.name, row.minimum, row.maximum));
        break;
      case SettingType::INTEGER_LIST: {
        // The list is built uninitialized and then filled through Set, which throws if the row's
        // default values lie outside the row's bounds.
        auto list =
            std::make_unique<Integer>(row.name, row.minimum, row.maximum, row.element_count);
        list->Set(std::vector<std::int32_t>(row.integer_list_default,
                                            row.integer_list_default + row.element_count));
        variables.push_back(std::move(list));
        break;
      }
    }
  }
}

void Settings::CreateVariablesForReading() {
  variables.clear();
  variables.reserve(SETTINGS_VARIABLE_COUNT);
  for (const SettingDefinition& row : SETTING_DEFINITIONS) {
    // INTEGER rows also go through the list constructor, with element_count 1, so they too start
    // uninitialized.
    if (row.type == SettingType::BOOLEAN)
      variables.push_back(std::make_unique<Boolean>(row.name, row.element_count));
    else
      variables.push_back(
          std::make_unique<Integer>(row.name, row.minimum, row.maximum, row.element_count));
  }
}

DataType* Settings::Find(const std::string& name) const {
  for (const auto& variable : variables)
    if (variable->Name() == name) return variable.get();
  return nullptr;
}

std::string Settings::GetValueAsString(const std::string& name) const {
  const DataType* variable = Find(name);
  if (variable == nullptr) throw UnknownVariable(ZoraxTexts::SETTINGS_UNKNOWN_VARIABLE + name);
  return variable->ToString();
}

void Settings::SetValueFromString(const std::string& name, const std::string& value_text) {
  DataType* variable = Find(name);
  if (variable == nullptr) throw UnknownVariable(ZoraxTexts::SETTINGS_UNKNOWN_VARIABLE + name);
  try {
    variable->SetFromString(value_text);
  } catch (const DataType::DataTypeException& e) {
    throw InvalidData(ZoraxTexts::SETTINGS_PARSE_NEW_VALUE + e.message());
  }
}

std::string& Settings::ToString(std::string& out) const {
  out.clear();
  // This reserves 100 characters per variable, which is 17,300 for the 173 table rows.
  out.reserve(DISPLAY_CHARACTERS_PER_VARIABLE * SETTINGS_VARIABLE_COUNT);
  for (const auto& variable : variables) AppendLine(*variable, out);
  return out;
}

std::string& Settings::ToString(const std::vector<std::string>& names, std::string& out) const {
  // The text is built in a local string, so an unknown name throws while out still holds its
  // previous content.
  std::string text;
  for (const std::string& name : names) {
    const DataType* variable = Find(name);
    if (variable == nullptr) throw UnknownVariable(ZoraxTexts::SETTINGS_UNKNOWN_VARIABLE + name);
    AppendLine(*variable, text);
  }
  out = std::move(text);
  return out;
}

}  // namespace OptimizeInterface
