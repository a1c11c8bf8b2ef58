// "display_settings", "write_settings", "modify_settings" and "read_settings".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/exceptions.h"
#include "interfaces/commands/settings_commands.h"
#include "interfaces_test_support.h"
#include "optimize/settings.h"

using namespace ZoraxInterfaces;
using InterfacesTest::ReadFile;
using InterfacesTest::StdoutCapture;
using InterfacesTest::TempDirectory;

namespace {

// FIXED is the reason that both modify_settings and read_settings report; the tests wrap it as
// "Error (" + FIXED + "): " followed by the command line.
const std::string FIXED =
    "cannot modify fixed settings (you need a version compiled with variable settings)";

// Each test gets a fresh context from MakeContext, so settings output never depends on an earlier
// test.
class SettingsCommandsTest : public ::testing::Test {
 protected:
  // The error reply, or "" when the command completed; out gets what it wrote.
  std::string Run(Command&& command, std::string& out) {
    // Standard output is captured for the whole Execute call, so out holds what the command
    // printed, including anything printed before an error.
    StdoutCapture capture;
    std::string reply;
    try {
      command.Execute(*context);
      // A command that returns normally must report itself done; one that throws ErrorCommand must
      // not, as checked in the catch below.
      EXPECT_TRUE(command.IsDone()) << command.Name();
    } catch (const ErrorCommand& e) {
      EXPECT_FALSE(command.IsDone()) << command.Name();
      // The message is the full reply, for example "Error (unknown variable: foo):
      // display_settings foo".
      reply = e.message();
    }
    out = capture.Text();
    return reply;
  }

  // The text of a default-built Settings is the reference that both display and write output are
  // compared against.
  std::string DefaultText() {
    std::string text;
    return OptimizeInterface::Settings().ToString(text);
  }

  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

}  // namespace

TEST_F(SettingsCommandsTest, DisplayAllShowsEveryVariableInRegistryOrder) {
  std::string out;
  EXPECT_EQ(Run(Command_DisplaySettingVariables("display_settings", "all"), out), "");
  EXPECT_EQ(out, DefaultText());
  // The byte and line counts pin the whole registry, so adding a variable or changing a default's
  // printed width changes them.
  EXPECT_EQ(out.size(), 7725u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 173);
  // rfind with position 0 returns 0 only when out starts with these two lines, which fixes the
  // first two entries of the registry order.
  EXPECT_EQ(out.rfind("root_distance_multiplier=64\nenable_search_extensions=true\n", 0), 0u);
}

TEST_F(SettingsCommandsTest, DisplayNamesSplitsAtSemicolonsOnlyAndWritesNothingOnAnError) {
  struct Case {
    std::string arguments;
    std::string reason;  // "" = shown
    std::string shown;
  };
  // Pieces split only at ";", so a space stays part of a name, a repeated name is shown twice, and
  // empty pieces show nothing.
  const Case cases[] = {
      {"enable_ettc;iid_min_reduction", "", "enable_ettc=true\niid_min_reduction=100\n"},
      {"enable_ettc;enable_ettc", "", "enable_ettc=true\nenable_ettc=true\n"},
      {"checking_move_sorting_bonus_if_playing_for_mate", "",
       "checking_move_sorting_bonus_if_playing_for_mate=0 70 50 75\n"},
      {";;", "", ""},
      // Quotes keep a ";" inside a piece: the name is then unknown.
      {"\"enable_ettc;x\"", "unknown variable: enable_ettc;x", ""},
      {"enable_ettc; iid_min_reduction", "unknown variable:  iid_min_reduction", ""},
      {"enable_ettc enable_ettc", "unknown variable: enable_ettc enable_ettc", ""},
      {"foo", "unknown variable: foo", ""},
      {"enable_ettc;foo", "unknown variable: foo", ""},
      {"enable_ettc;\"iid", "could not tokenize the input string", ""},
  };
  for (const Case& c : cases) {
    const std::string line = "display_settings " + c.arguments;
    std::string out;
    const std::string reply = Run(Command_DisplaySettingVariables(line, c.arguments), out);
    EXPECT_EQ(reply, c.reason.empty() ? "" : "Error (" + c.reason + "): " + line) << line;
    // Even when an earlier name was valid, an error leaves out empty, so every name is checked
    // before anything is printed.
    EXPECT_EQ(out, c.shown) << line;
  }
}

TEST_F(SettingsCommandsTest, WriteSettingsWritesTheDisplayTextAndReplacesTheFile) {
  TempDirectory directory;
  const std::string file = directory.File("settings.txt");
  InterfacesTest::WriteFile(file, "old contents that are longer than nothing\n");
  std::string out;
  // The second run writes over an existing file; the longer old contents must not survive in
  // either run.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Run(Command_WriteSearchSettings("write_settings x", file), out), "");
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile(file), DefaultText());
  }
  // The file reads back as the defaults, without warnings.
  {
    StdoutCapture capture;
    // Reading the file back with no printed output shows that the written text parses without
    // warnings.
    OptimizeInterface::Settings read(file);
    std::string text;
    EXPECT_EQ(read.ToString(text), DefaultText());
    EXPECT_EQ(capture.Text(), "");
  }
  // The parent directories do not exist, so the write fails and must not create the file.
  const std::string missing = directory.File("no/such/dir/settings.txt");
  EXPECT_EQ(Run(Command_WriteSearchSettings("write_settings m", missing), out),
            "Error (could not write search settings file: could not open file: " + missing +
                "): write_settings m");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SettingsCommandsTest, ModifyAndReadAreAlwaysRefusedAndTouchNoFile) {
  TempDirectory directory;
  const std::string file = directory.File("settings.txt");
  InterfacesTest::WriteFile(file, "root_distance_multiplier=10\n");
  std::string out;
  EXPECT_EQ(Run(Command_ModifySettingVariables("modify_settings root_distance_multiplier=10",
                                               "root_distance_multiplier=10"),
                out),
            "Error (" + FIXED + "): modify_settings root_distance_multiplier=10");
  // An existing file and an absent one get the same refusal.
  for (const std::string& name : {file, directory.File("absent.txt")}) {
    EXPECT_EQ(Run(Command_ReadSearchSettings("read_settings f", name), out),
              "Error (" + FIXED + "): read_settings f");
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(ReadFile(file), "root_distance_multiplier=10\n");
  EXPECT_FALSE(std::filesystem::exists(directory.File("absent.txt")));
  // The defaults are what the next command shows.
  EXPECT_EQ(Run(Command_DisplaySettingVariables("d", "root_distance_multiplier"), out), "");
  // 64 is the default, so the refused modify to 10 changed nothing.
  EXPECT_EQ(out, "root_distance_multiplier=64\n");
}
