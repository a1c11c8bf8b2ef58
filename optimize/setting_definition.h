// The table of the search settings: one constant row per variable, in
// registry order. Generated (search_settings_table.cpp) from
// search_settings.table by tools/settings_generator; both the default
// builder and the reading builder of Settings walk it, so they always agree
// on names, types, element counts, bounds and order.
#pragma once

#include <array>
#include <cstdint>

namespace OptimizeInterface {

inline constexpr std::size_t SETTINGS_VARIABLE_COUNT = 173;

enum class SettingType { BOOLEAN, INTEGER, INTEGER_LIST };

struct SettingDefinition {
  const char* name;
  SettingType type;
  std::int32_t element_count;  // 1, or N >= 2 for INTEGER_LIST
  std::int32_t minimum;        // inclusive bounds of INTEGER and INTEGER_LIST
  std::int32_t maximum;
  bool boolean_default;                      // BOOLEAN
  std::int32_t integer_default;              // INTEGER
  const std::int32_t* integer_list_default;  // INTEGER_LIST: element_count values
};

// Defined constexpr: complete before any code runs.
extern const std::array<SettingDefinition, SETTINGS_VARIABLE_COUNT> SETTING_DEFINITIONS;

}  // namespace OptimizeInterface
