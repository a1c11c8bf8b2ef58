// End to end on the table builder's output: both bitbase files generated
// from real tablebases, reloaded, and all three verifications passed.
//
// On demand only, as the larger tables take minutes to build:
//   build/tools/tablebase_builder/zorax_tablebase_builder <dir> kpk kpkp kppkp
//   ZORAX_BITBASE_TABLEBASES=<dir> build/tests/test_bitbases --gtest_filter='BitbaseEndToEnd.*'
// The files are written beside the test program and removed afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bitbases/bitbase_generator.h"
#include "bitbases/bitbase_verification.h"
#include "bitbases/pawn_bitbases.h"
#include "foundation/timers.h"
#include "tablebase_test_support.h"
#include "test_bitbase_generator_support.h"

namespace {

using namespace ZoraxGenerator;
using BitbaseGeneratorTest::OutputCapture;

TEST(BitbaseEndToEnd, GeneratedFilesPassAllVerifications) {
  const char* tables = std::getenv("ZORAX_BITBASE_TABLEBASES");
  if (tables == nullptr || *tables == '\0') {
    GTEST_SKIP() << "set ZORAX_BITBASE_TABLEBASES to a directory of kpk, kpkp and kppkp tables";
  }
  // The files are generated where the engine keeps them, beside the
  // program, and loaded as the "generate" command loads them.
  const std::string two_pawns = ZoraxBitbases::BitbaseFilePath("kp_kp.obb");
  const std::string rammed_pawn = ZoraxBitbases::BitbaseFilePath("kpp_kp_ram.obb");
  if (BitbaseGeneratorTest::Exists(two_pawns) || BitbaseGeneratorTest::Exists(rammed_pawn)) {
    GTEST_SKIP() << "bitbase files lie beside the test program";
  }
  struct RemoveFiles {
    std::string paths[2];
    ~RemoveFiles() {
      for (const std::string& path : paths) std::remove(path.c_str());
    }
  } remove_files{{two_pawns, rammed_pawn}};
  BitbaseGeneratorTest::ScopedBitbaseData bitbase_data;
  BitbaseGeneratorTest::ScopedTablebases scope{std::string(tables), 256 << 20};

  for (auto& job : {CreateGenerateTwoPawnsBitbasesJob(two_pawns),
                    CreateGenerateRammedPawnBitbasesJob(rammed_pawn)}) {
    Stopwatch watch;
    EXPECT_FALSE(job->Run());
    std::cout << job->GetDescription() << ": " << watch.ElapsedMilliseconds() / 1000.0 << " sec"
              << std::endl;
  }
  {
    OutputCapture output;
    ZoraxBitbases::ReloadBitbases();
    const std::string log = output.Log();
    EXPECT_NE(log.find("- two pawns bitbases found\n- rammed pawn bitbases found\n"),
              std::string::npos)
        << log;
  }

  struct Verification {
    std::unique_ptr<ZoraxInterfaces::AbstractJob> job;
    std::uint64_t positions;
  } verifications[] = {
      {CreateVerifySinglePawnBitbasesJob(), BitbaseGeneratorTest::LegalSinglePawnPositions()},
      {CreateVerifyTwoPawnsBitbasesJob(), BitbaseGeneratorTest::LegalTwoPawnsPositions()},
      {CreateVerifyRammedPawnBitbasesJob(), BitbaseGeneratorTest::LegalRammedPawnPositions()},
  };
  for (Verification& v : verifications) {
    Stopwatch watch;
    OutputCapture output;
    EXPECT_TRUE(v.job->Run());
    const std::string console = output.Console();
    EXPECT_EQ(console, "Verifying bitbase '" + v.job->GetDescription() + "'...passed (" +
                           std::to_string(v.positions) + " positions)\n");
    std::cout << console << "  in " << watch.ElapsedMilliseconds() / 1000.0 << " sec" << std::endl;
  }
}

}  // namespace
