/*
 * Checks the Settings registry against the table file it is generated from, named by the
 * ZORAX_SETTINGS_TABLE macro, and tests lookup by name, value updates and display of chosen
 * variables. ReadSettingsTable parses the table on its own into TableRow values, and the first
 * test compares every row with the variable at the same index: name, type, count, bounds, default
 * and display line. MessageOf, templated on the exception type, returns that exception's message
 * or "no exception", so each test chooses which Settings exception it expects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/string_conversions.h"
#include "optimize/settings.h"

using OptimizeInterface::DataType;
using OptimizeInterface::Settings;

namespace {

// One row of the table the registry is generated from.
struct TableRow {
  std::string name;
  std::string type;  // "boolean" or "integer"
  int element_count;
  std::string default_text;
  std::string minimum;
  std::string maximum;
};

// Reads the table file independently of the generator: "index | name | type
// | default | bounds" per line, "#" comments.
std::vector<TableRow> ReadSettingsTable() {
  std::ifstream in(ZORAX_SETTINGS_TABLE);
  EXPECT_TRUE(in.is_open()) << ZORAX_SETTINGS_TABLE;
  std::vector<TableRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines whose first character is "#" are skipped.
    if (TrimChars(line).empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    // Fields are split at "|" and trimmed; nothing after a last "|" yields no field, which is why
    // a bool row can come out with only four fields.
    for (std::string field; std::getline(split, field, '|');) fields.push_back(TrimChars(field));
    if (fields.size() == 4) fields.emplace_back();  // a bool's empty bounds
    EXPECT_EQ(fields.size(), 5u) << line;
    if (fields.size() != 5) continue;
    // The index column must count rows from zero, so a missing or reordered row is reported.
    EXPECT_EQ(fields[0], std::to_string(rows.size())) << line;

    // A row starts as a single integer; bool rows switch to boolean with the fixed bounds false
    // and true.
    TableRow row{fields[1], "integer", 1, fields[3], "", ""};
    const std::string& type = fields[2];
    if (type == "bool") {
      row.type = "boolean";
      row.minimum = "false";
      row.maximum = "true";
      EXPECT_EQ(fields[4], "") << line;
    } else {
      if (type != "int") {
        EXPECT_TRUE(StartsWith(type, "int[") && type.back() == ']') << line;
        // For "int[6]", stoi reads the digits after "int[" and stops at "]", giving 6.
        row.element_count = std::stoi(type.substr(4));
      }
      // Bounds split at the first "..", so "-511..511" gives -511 and 511.
      const std::size_t dots = fields[4].find("..");
      EXPECT_NE(dots, std::string::npos) << line;
      row.minimum = fields[4].substr(0, dots);
      row.maximum = fields[4].substr(dots + 2);
    }
    rows.push_back(row);
  }
  return rows;
}

std::string DisplayText(const Settings& settings) {
  // Starts non-empty to check that ToString replaces the text instead of appending to it.
  std::string text = "stale";
  return settings.ToString(text);
}

template <typename Exception>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.message();
  }
  return "no exception";
}

}  // namespace

TEST(SettingsRegistry, HoldsExactlyTheVariablesOfItsTable) {
  const std::vector<TableRow> rows = ReadSettingsTable();
  // The table's row count must equal both SETTINGS_VARIABLE_COUNT and the registry's size.
  ASSERT_EQ(rows.size(), OptimizeInterface::SETTINGS_VARIABLE_COUNT);
  const Settings settings;
  ASSERT_EQ(settings.Size(), rows.size());
  std::string expected_display;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TableRow& row = rows[i];
    const DataType& variable = settings.Variable(i);
    SCOPED_TRACE(std::to_string(i) + " " + row.name);
    EXPECT_EQ(variable.Name(), row.name);
    EXPECT_EQ(variable.TypeName(), row.type);
    EXPECT_EQ(variable.ElementCount(), row.element_count);
    EXPECT_EQ(variable.MinimumAsString(), row.minimum);
    EXPECT_EQ(variable.MaximumAsString(), row.maximum);
    EXPECT_TRUE(variable.IsInitialized());
    EXPECT_EQ(variable.ToString(), row.default_text);
    EXPECT_EQ(settings.GetValueAsString(row.name), row.default_text);
    // The expected display text has one name=default line per variable, in table order.
    expected_display += row.name + "=" + row.default_text + "\n";
  }
  EXPECT_EQ(DisplayText(settings), expected_display);
}

TEST(SettingsRegistry, DisplayTextOfTheDefaults) {
  const std::string text = DisplayText(Settings());
  EXPECT_EQ(text.size(), 7725u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 173);
  // No blank sits on either side of any "=".
  EXPECT_EQ(text.find(" ="), std::string::npos);
  EXPECT_EQ(text.find("= "), std::string::npos);
  EXPECT_TRUE(StartsWith(text, "root_distance_multiplier=64\nenable_search_extensions=true\n"));
  EXPECT_EQ(text.back(), '\n');
}

TEST(SettingsRegistry, LooksUpValuesByExactName) {
  const Settings settings;
  EXPECT_EQ(settings.GetValueAsString("checking_move_sorting_bonus_if_playing_for_mate"),
            "0 70 50 75");
  EXPECT_EQ(settings.GetValueAsString("enable_ettc"), "true");
  EXPECT_EQ(settings.GetValueAsString("min_ply_for_null_move"), "0");
  EXPECT_EQ(settings.GetValueAsString("capture_move_sorting_bonus"), "0 4 5 5 6 10");
  // Lookup is exact: a changed case, blanks on either side, the empty name and a prefix all fail,
  // and the message echoes the name unchanged.
  for (const std::string name : {"Enable_ettc", "enable_ettc ", " enable_ettc", "", "enable"})
    EXPECT_EQ(MessageOf<Settings::UnknownVariable>([&] { settings.GetValueAsString(name); }),
              "unknown variable: " + name);
}

TEST(SettingsRegistry, SetValueReportsBadValuesAndKeepsTheOldOne) {
  Settings settings;
  // Parse, bounds and size errors from the variable come wrapped in InvalidData, with "could not
  // parse new value: " before the variable's message.
  EXPECT_EQ(MessageOf<Settings::InvalidData>(
                [&] { settings.SetValueFromString("enable_ettc", "maybe"); }),
            "could not parse new value: could not parse boolean: maybe");
  EXPECT_EQ(settings.GetValueAsString("enable_ettc"), "true");
  EXPECT_EQ(MessageOf<Settings::InvalidData>(
                [&] { settings.SetValueFromString("iid_min_reduction", "15"); }),
            "could not parse new value: value out of bounds");
  EXPECT_EQ(MessageOf<Settings::InvalidData>(
                [&] { settings.SetValueFromString("capture_move_sorting_bonus", "1 2"); }),
            "could not parse new value: invalid size");
  // The failed sets left the old values.
  EXPECT_EQ(settings.GetValueAsString("iid_min_reduction"), "100");
  EXPECT_EQ(MessageOf<Settings::UnknownVariable>(
                [&] { settings.SetValueFromString("enable_ettcx", "true"); }),
            "unknown variable: enable_ettcx");

  settings.SetValueFromString("enable_ettc", "false");
  // Blanks around the value text are dropped.
  settings.SetValueFromString("capture_move_sorting_bonus", " -511 0 0 0 0 511 ");
  const std::string text = DisplayText(settings);
  EXPECT_NE(text.find("\nenable_ettc=false\n"), std::string::npos);
  EXPECT_NE(text.find("\ncapture_move_sorting_bonus=-511 0 0 0 0 511\n"), std::string::npos);
  // The text grows by 1 for "false" over "true" and by 4 because "-511 0 0 0 0 511" is four
  // characters longer than "0 4 5 5 6 10".
  EXPECT_EQ(text.size(), 7725u + 1 + 4);
}

TEST(SettingsRegistry, DisplaysChosenVariablesInTheGivenOrder) {
  const Settings settings;
  std::string out = "stale";
  // Names may repeat and are shown in the order given.
  EXPECT_EQ(settings.ToString({"iid_min_reduction", "enable_ettc", "iid_min_reduction"}, out),
            "iid_min_reduction=100\nenable_ettc=true\niid_min_reduction=100\n");
  // An empty name list gives empty text, replacing the earlier content.
  EXPECT_EQ(settings.ToString({}, out), "");

  out = "kept";
  // The unknown second name throws before out is written, so out stays "kept" although the first
  // name is valid.
  EXPECT_EQ(MessageOf<Settings::UnknownVariable>([&] {
              settings.ToString({"enable_ettc", " iid_min_reduction"}, out);
            }),
            "unknown variable:  iid_min_reduction");
  EXPECT_EQ(out, "kept");
}

TEST(SettingsRegistry, ErrorsAreSettingsExceptions) {
  const Settings settings;
  try {
    settings.GetValueAsString("nothing");
    FAIL();
  } catch (const Settings::SettingsException& e) {
    // what() carries the same text as message().
    EXPECT_STREQ(e.what(), "unknown variable: nothing");
  }
  // SETTINGS_CAN_CHANGE is expected to be false here, and FixedSettingsReason gives the text for
  // that case.
  EXPECT_FALSE(Settings::SETTINGS_CAN_CHANGE);
  EXPECT_EQ(Settings::FixedSettingsReason(),
            "cannot modify fixed settings (you need a version compiled with variable settings)");
}
