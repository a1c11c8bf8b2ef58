// The resource and settings commands through the real zorax program, as a
// console user types them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine_process.h"
#include "interfaces/commands/resource_commands.h"
#include "interfaces_test_support.h"
#include "optimize/settings.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;
using InterfacesTest::WaitUntil;

namespace {

const std::string PROMPT = " \rWhite 1> ";

class ResourceSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram("zorax")));
    program = CopyProgram("zorax", directory);
  }

  // The program's whole standard output for the lines, ended by "quit".
  std::string Session(const std::string& lines) {
    EngineProcess engine(program, directory.Path());
    engine.Send(lines + "quit\n");
    EXPECT_EQ(engine.Wait(), 0);
    errors = engine.Errors();
    return engine.Output();
  }

  TempDirectory directory;
  std::string program;
  std::string errors;
};

// The resident memory of a process in bytes ("VmRSS"); 0 when unknown.
std::uint64_t ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  std::uint64_t kilobytes = 0;
  while (status >> name) {
    if (name == "VmRSS:" && status >> kilobytes) return kilobytes << 10;
    status.ignore(256, '\n');
  }
  return 0;
}

// One verbose block of a table without slots.
std::string EmptyBlock(const std::string& name) {
  return name + ": 0 byte\n#total slots:    0\n#free  slots:    0\nfill percentage: 0.00%\n\n";
}

}  // namespace

TEST_F(ResourceSessionTest, HashShowsTheStartUpTablesAndRefusesResizingOutsideForceMode) {
  const std::string out = Session("hash\nhash 64M\nhash 12Q\nhash 1 2\n");
  EXPECT_EQ(out, PROMPT +
                     "Zorax 3 transposition table: 256.00 megabyte\n"
                     "#total slots:    8388608\n#free  slots:    8388608\n"
                     "fill percentage: 0.00%\n\n" +
                     EmptyBlock("pawn hashtable") + EmptyBlock("evaluation hashtable") + PROMPT +
                     "Error (must be in force mode): hash 64M\n" + PROMPT +
                     "Error (could not parse new size): hash 12Q\n" + PROMPT +
                     "Error (wrong number of arguments): hash 1 2\n" + PROMPT);
  EXPECT_EQ(errors, "");
}

TEST_F(ResourceSessionTest, ASizeTheMachineCannotHoldKeepsTheWorkingTables) {
  const std::string beyond = "hash " + InterfacesTest::SizeBeyondTheMachine();
  const std::string out = Session("force\n" + beyond + "\nhash\n");
  EXPECT_EQ(out, PROMPT + PROMPT + "Error (hashtable allocation failed): " + beyond + "\n" +
                     PROMPT +
                     "Zorax 3 transposition table: 256.00 megabyte\n"
                     "#total slots:    8388608\n#free  slots:    8388608\n"
                     "fill percentage: 0.00%\n\n" +
                     EmptyBlock("pawn hashtable") + EmptyBlock("evaluation hashtable") + PROMPT);
  EXPECT_EQ(errors, "");
}

// The tables are brought into memory when they are made (start-up, "hash")
// and when "cores" asks for more workers' caches, before any search: the
// process's resident memory grows to hold them while it waits for input.
TEST_F(ResourceSessionTest, TablesComeIntoMemoryOutsideSearches) {
  constexpr std::uint64_t MiB = 1u << 20;
  // Each worker's caches: a pawn cache of 896 KiB and an evaluation cache of
  // 1 MiB; counted a little low for the rounding of the figures.
  constexpr std::uint64_t CACHES_PER_WORKER = 3 * MiB / 2;
  const int workers = std::min(4 * static_cast<int>(std::thread::hardware_concurrency()), 64);
  EngineProcess engine(program, directory.Path());
  auto resident_at_least = [&](std::uint64_t bytes) {
    return WaitUntil([&] { return ResidentBytes(engine.Pid()) >= bytes; });
  };
  // The handshake comes at once, the memory of the tables behind it.
  const auto start = std::chrono::steady_clock::now();
  engine.Send("xboard\nprotover 2\n");
  ASSERT_TRUE(engine.WaitForOutput("feature done=1\n"));
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
#endif
  EXPECT_TRUE(resident_at_least(256 * MiB)) << ResidentBytes(engine.Pid());
  // Caches for every worker that the next search will have.
  engine.Send("cores " + std::to_string(workers) + "\n");
  EXPECT_TRUE(resident_at_least(256 * MiB + workers * CACHES_PER_WORKER))
      << ResidentBytes(engine.Pid());
  // A larger table replaces the first one.
  engine.Send("force\nhash 512M\n");
  EXPECT_TRUE(resident_at_least(512 * MiB + workers * CACHES_PER_WORKER))
      << ResidentBytes(engine.Pid());
  engine.Send("quit\n");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Errors(), "");
}

TEST_F(ResourceSessionTest, CoresContemptAndPersonality) {
  const unsigned hardware = std::thread::hardware_concurrency();
  const std::string head =
      hardware > 0 ? "The hardware supports " + std::to_string(hardware) + " threads. " : "";
  // Above the bound the bound is used.
  const int most = ZoraxInterfaces::MaximumCores(hardware);
  const std::string out = Session(
      "cores\ncores 2\ncores\ncores -1\ncores 100000\ncores x\ncores 0\ncores\n"
      "contempt 20\npersonality Zib\npersonality\npersonality Nobody\n");
  EXPECT_EQ(out, PROMPT + head + "The search will use all available cores.\n" + PROMPT +
                     "Search will use up to 2 cores\n" + PROMPT + head +
                     "The search will use 2 cores.\n" + PROMPT +
                     "Error (non-negative integer expected): cores -1\n" + PROMPT +
                     "Search will use up to " + std::to_string(most) + " cores\n" + PROMPT +
                     "Error (integer argument expected): cores x\n" + PROMPT +
                     "Search will use all available cores\n" + PROMPT + head +
                     "The search will use all available cores.\n" + PROMPT +
                     "Error (must be in force mode): contempt 20\n" + PROMPT +
                     "Error (must be in force mode): personality Zib\n" + PROMPT +
                     "Personality: Zorax (0)\n" + PROMPT +
                     "Error (could not parse personality): personality Nobody\n" + PROMPT);
}

TEST_F(ResourceSessionTest, SettingsAreShownWrittenAndNeverChanged) {
  std::string defaults;
  OptimizeInterface::Settings().ToString(defaults);
  const std::string file = directory.File("settings.txt");
  const std::string missing = directory.File("none/settings.txt");
  const std::string out = Session(
      "display_settings\n"
      "display_settings enable_ettc;iid_min_reduction\n"
      "display_settings foo\n"
      "write_settings " +
      file + "\n" + "write_settings " + missing + "\n" + "read_settings " + file + "\n" +
      "modify_settings root_distance_multiplier=10\n"
      "display_settings root_distance_multiplier\n");
  EXPECT_EQ(out, PROMPT + defaults + PROMPT + "enable_ettc=true\niid_min_reduction=100\n" + PROMPT +
                     "Error (unknown variable: foo): display_settings foo\n" + PROMPT + PROMPT +
                     "Error (could not write search settings file: could not open file: " +
                     missing + "): write_settings " + missing + "\n" + PROMPT +
                     "Error (cannot modify fixed settings (you need a version compiled with "
                     "variable settings)): read_settings " +
                     file + "\n" + PROMPT +
                     "Error (cannot modify fixed settings (you need a version compiled with "
                     "variable settings)): modify_settings root_distance_multiplier=10\n" +
                     PROMPT + "root_distance_multiplier=64\n" + PROMPT);
  // The file holds exactly what "display_settings" showed.
  EXPECT_EQ(ReadFile(file), defaults);
}
