// The bitbase generator and its jobs: the files it writes, the failures it
// reports, and that a failed or interrupted generation leaves no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bitbases/bitbase_generator.h"
#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "tablebase_test_support.h"
#include "test_bitbase_generator_support.h"

namespace {

using namespace ZoraxGenerator;
using BitbaseGeneratorTest::Exists;
using BitbaseGeneratorTest::OutcomeCode;
using BitbaseGeneratorTest::OutputCapture;
using BitbaseGeneratorTest::ReadFile;
using BitbaseGeneratorTest::RuleTablebase;
using BitbaseGeneratorTest::ScopedTablebases;
using BitbaseGeneratorTest::Sq;
using ZoraxInterfaces::AbstractJob;

// The 2-bit field of "kp_kp.obb" for White to move with its pawn P on files
// a-d, as the file format defines it.
int TwoPawnsField(const std::string& file, int P, int Q, int K, int k) {
  const std::uint64_t offset =
      (4 * ((P >> 3) - 1) + (P & 7)) * 49152ull + (Q - 8) * 1024ull + K * 16ull + (k & 15);
  return (static_cast<std::uint8_t>(file.at(offset)) >> (2 * (k >> 4))) & 3;
}

// The 2-bit field of "kpp_kp_ram.obb": White the strong side with its
// rammed pawn R on files a-d and its free pawn F; s 0 White to move.
int RammedPawnField(const std::string& file, int R, int F, int K, int k, int s) {
  const std::uint64_t offset =
      (4 * ((R >> 3) - 1) + (R & 7)) * 98304ull + (F - 8) * 2048ull + K * 32ull + (k & 31);
  return (static_cast<std::uint8_t>(file.at(offset)) >> (4 * (k >> 5) + 2 * s)) & 3;
}

struct GeneratedFile {
  const char* name;
  std::uint64_t size;
  void (*generate)(const std::string&);
  std::unique_ptr<AbstractJob> (*create_job)(const std::string&);
  const char* description;
  const char* not_available;
};

const GeneratedFile TWO_PAWNS{"kp_kp.obb",
                              ZoraxBitbases::TWO_PAWNS_FILE_SIZE,
                              &GenerateTwoPawnsBitbase,
                              &CreateGenerateTwoPawnsBitbasesJob,
                              "Generating king+pawn vs king+pawn bitbases data file",
                              "endgame king+pawn vs king+pawn not available"};
const GeneratedFile RAMMED_PAWN{"kpp_kp_ram.obb",
                                ZoraxBitbases::RAMMED_PAWN_FILE_SIZE,
                                &GenerateRammedPawnBitbase,
                                &CreateGenerateRammedPawnBitbasesJob,
                                "Generating rammed pawn bitbases data file",
                                "endgame king+pawn+pawn vs king+pawn not available"};

// The file that the job generates from the rule tablebases in a directory
// of its own; the directory then holds that file alone.
std::string GenerateFromRuleTables(const GeneratedFile& generated) {
  TablebaseTest::TemporaryDirectory directory;
  RuleTablebase tables;
  ScopedTablebases scope(tables);
  const std::string path = directory.Path() + "/" + generated.name;
  EXPECT_FALSE(generated.create_job(path)->Run());
  EXPECT_EQ(BitbaseGeneratorTest::DirectoryEntries(directory.Path()),
            std::set<std::string>{generated.name});
  return ReadFile(path);
}

class BitbaseGenerator : public ::testing::TestWithParam<const GeneratedFile*> {
 protected:
  std::string Path() const { return directory.Path() + "/" + GetParam()->name; }
  TablebaseTest::TemporaryDirectory directory;
  RuleTablebase tables;
};

INSTANTIATE_TEST_SUITE_P(BothFiles, BitbaseGenerator, ::testing::Values(&TWO_PAWNS, &RAMMED_PAWN),
                         [](const auto& info) {
                           return std::string(info.param == &TWO_PAWNS ? "TwoPawns" : "RammedPawn");
                         });

TEST_P(BitbaseGenerator, JobDescribesItself) {
  EXPECT_EQ(GetParam()->create_job(Path())->GetDescription(), GetParam()->description);
}

// The sample probes fail before any file is touched: no file appears, and
// an existing one keeps its content.
TEST_P(BitbaseGenerator, SampleProbeFailuresTouchNoFile) {
  struct Case {
    bool loaded;
    int missing_table;
    std::string message;
  } cases[] = {
      {false, 0, "tablebases not loaded"},
      {true, RuleTablebase::TWO_PAWNS_TABLE, "endgame king+pawn vs king+pawn not available"},
      {true, RuleTablebase::RAMMED_PAWN_TABLE, "endgame king+pawn+pawn vs king+pawn not available"},
  };
  for (const Case& c : cases) {
    // Each generator asks only for its own class.
    if (c.missing_table != 0 && c.message != GetParam()->not_available) continue;
    SCOPED_TRACE(c.message);
    RuleTablebase access;
    if (c.missing_table) access.missing_tables.insert(c.missing_table);
    ScopedTablebases scope(access);
    ZoraxTablebases::tablebases_loaded = c.loaded;
    try {
      GetParam()->create_job(Path())->Run();
      ADD_FAILURE() << "no exception";
    } catch (const AbstractJob::JobFailedException& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_TRUE(BitbaseGeneratorTest::DirectoryEntries(directory.Path()).empty());

    std::ofstream(Path()) << "old";
    try {
      GetParam()->generate(Path());
      ADD_FAILURE() << "no exception";
    } catch (const GenerationFailed& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(ReadFile(Path()), "old");
    unlink(Path().c_str());
  }
}

// An existing file is never generated again, even when it is damaged: the
// job reports it as skipped without asking the tablebases.
TEST_P(BitbaseGenerator, ExistingFileIsSkipped) {
  std::ofstream(Path()) << "damaged";
  ASSERT_FALSE(ZoraxTablebases::tablebases_loaded);
  EXPECT_TRUE(GetParam()->create_job(Path())->Run());
  EXPECT_EQ(ReadFile(Path()), "damaged");
}

TEST_P(BitbaseGenerator, FileThatCannotBeCreatedIsAnIOError) {
  ScopedTablebases scope(tables);
  const std::string path = directory.Path() + "/no such directory/" + GetParam()->name;
  try {
    GetParam()->create_job(path)->Run();
    ADD_FAILURE() << "no exception";
  } catch (const AbstractJob::JobFailedException& e) {
    EXPECT_EQ(e.message(), "IO error");
  }
}

// Every way a generation can stop in its loops leaves the directory as it
// was: no temporary file, and the file at the path (here a short one) as it
// stood.
TEST_P(BitbaseGenerator, FailureInTheLoopsLeavesNoFile) {
  enum Stop { UNAVAILABLE, UNLOADED, FOREIGN_EXCEPTION };
  struct Case {
    Stop stop;
    const char* message;
  } cases[] = {{UNAVAILABLE, "Tablebase corruption detected"},
               {UNLOADED, "Internal error: returned ptrDisabled"},
               {FOREIGN_EXCEPTION, "interrupted"}};
  const bool rammed = GetParam() == &RAMMED_PAWN;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RuleTablebase access;
    ScopedTablebases scope(access);
    int calls = 0;
    if (c.stop == UNAVAILABLE) {
      // White king a1, black king h8, pawns c4 (and b2) against c5.
      access.unavailable_position =
          rammed ? std::vector<int>{Sq("a1"), Sq("h8"), Sq("b2"), Sq("c4"), Sq("c5")}
                 : std::vector<int>{Sq("a1"), Sq("h8"), Sq("c4"), Sq("c5")};
    } else {
      access.on_value = [&calls, &c] {
        if (++calls < 5000) return;
        if (c.stop == UNLOADED) ZoraxTablebases::tablebases_loaded = false;
        if (c.stop == FOREIGN_EXCEPTION) throw std::runtime_error("interrupted");
      };
    }
    std::ofstream(Path()) << "old";
    OutputCapture output;
    try {
      GetParam()->generate(Path());
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(BitbaseGeneratorTest::DirectoryEntries(directory.Path()),
              std::set<std::string>{GetParam()->name});
    EXPECT_EQ(ReadFile(Path()), "old");
    EXPECT_EQ(output.Console(), "");
    // Only the rammed-pawn generator logs the position it could not probe.
    const bool logged = output.Log().find("Corrupted position found:\n") != std::string::npos;
    EXPECT_EQ(logged, rammed && c.stop == UNAVAILABLE) << output.Log();
  }
}

// A process killed in the middle of a generation leaves no file that the
// loader would take.
TEST_P(BitbaseGenerator, KilledGenerationLeavesNoFile) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    RuleTablebase access;
    ScopedTablebases scope(access);
    int calls = 0;
    access.on_value = [&calls] {
      if (++calls == 20000) raise(SIGKILL);
    };
    GetParam()->generate(Path());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_FALSE(Exists(Path()));
  for (const std::string& name : BitbaseGeneratorTest::DirectoryEntries(directory.Path())) {
    EXPECT_EQ(name.rfind(std::string(GetParam()->name) + ".part-", 0), 0u) << name;
  }
}

// The finished file has exactly its size and holds the tablebase's outcome
// at the position's index; entries of positions that cannot occur stay 0.
TEST(BitbaseGeneratorFiles, TwoPawnsFileHoldsWhiteToMoveOutcomes) {
  const std::string file = GenerateFromRuleTables(TWO_PAWNS);
  ASSERT_EQ(file.size(), TWO_PAWNS.size);

  struct Case {
    const char *P, *Q, *K, *k;
    bool legal;
  } cases[] = {
      {"b2", "g7", "a1", "h8", true},
      {"d6", "a3", "e4", "c8", true},
      {"a2", "b2", "a1", "c1", true},  // White to move in check from the pawn
      {"c5", "f4", "e6", "h1", true},
      {"c4", "e5", "a1", "d5", false},  // Black's king attacked by White's pawn
      {"c4", "e5", "e4", "e3", false},  // kings side by side
      {"c4", "e5", "c4", "a8", false},  // king on the pawn
      {"c4", "c4", "a1", "h8", false},  // pawns on one square
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.P) + c.Q + c.K + c.k);
    const int expected =
        c.legal ? OutcomeCode(RuleTablebase::TwoPawnsOutcome(Sq(c.P), Sq(c.Q), Sq(c.K), Sq(c.k)))
                : 0;
    EXPECT_EQ(TwoPawnsField(file, Sq(c.P), Sq(c.Q), Sq(c.K), Sq(c.k)), expected);
  }
  // The rule gives each outcome to about a third of the positions, and the
  // file holds them all.
  std::uint64_t fields[4] = {};
  for (unsigned char byte : file) {
    for (int shift = 0; shift < 8; shift += 2) ++fields[(byte >> shift) & 3];
  }
  EXPECT_EQ(fields[2], 0u);
  EXPECT_GT(fields[1], 900000u);
  EXPECT_GT(fields[3], 900000u);
}

TEST(BitbaseGeneratorFiles, RammedPawnFileHoldsBothSidesToMoveInOneByte) {
  const std::string file = GenerateFromRuleTables(RAMMED_PAWN);
  ASSERT_EQ(file.size(), RAMMED_PAWN.size);

  struct Case {
    const char *R, *F, *K, *k;
    bool legal[2];  // White to move, Black to move
  } cases[] = {
      {"c4", "g2", "a1", "h8", {true, true}},
      {"a2", "h6", "f3", "b6", {true, true}},    // k >= 32: the high half of the byte
      {"d6", "c5", "e1", "e7", {false, true}},   // Black's king in check from d6
      {"b3", "a4", "c1", "b5", {false, true}},   // Black's king in check from a4
      {"c4", "g2", "d4", "h8", {true, false}},   // White's king in check from c5
      {"b3", "g2", "e1", "e2", {false, false}},  // kings side by side
      {"b3", "b3", "e1", "h8", {false, false}},  // pawns on one square
  };
  for (const Case& c : cases) {
    for (int s = 0; s < 2; ++s) {
      SCOPED_TRACE(std::string(c.R) + c.F + c.K + c.k + (s ? " black" : " white"));
      const int expected =
          c.legal[s]
              ? OutcomeCode(RuleTablebase::RammedPawnOutcome(Sq(c.R), Sq(c.F), Sq(c.K), Sq(c.k), s))
              : 0;
      EXPECT_EQ(RammedPawnField(file, Sq(c.R), Sq(c.F), Sq(c.K), Sq(c.k), s), expected);
    }
  }
}

}  // namespace
