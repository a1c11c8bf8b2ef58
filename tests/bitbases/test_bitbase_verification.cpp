// The bitbase verifiers, their handlers and jobs: the progress line and its
// count, the report of the first bad position, and the failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bitbases/bitbase_verification.h"
#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "board/board.h"
#include "tablebase_test_support.h"
#include "test_bitbase_generator_support.h"

namespace {

using namespace ZoraxGenerator;
using BitbaseGeneratorTest::OutcomeCode;
using BitbaseGeneratorTest::OutputCapture;
using BitbaseGeneratorTest::ReadFile;
using BitbaseGeneratorTest::RuleBitbaseFile;
using BitbaseGeneratorTest::RuleTablebase;
using BitbaseGeneratorTest::ScopedBitbaseData;
using BitbaseGeneratorTest::ScopedTablebases;
using BitbaseGeneratorTest::Sq;
using ZoraxInterfaces::AbstractJob;

struct VerifiedBitbase {
  const char* name;
  std::unique_ptr<AbstractJob> (*create_job)();
  const char* file;  // null for the compiled-in table
  void (*map)(const std::string&);
  const std::uint8_t** data;
  const char* not_available;
  // The first legal position of the loops (all White to move) and the
  // field of the file that answers it.
  const char* first_fen;
  std::uint64_t first_offset;
  int first_shift;
};

const VerifiedBitbase SINGLE_PAWN{"single_pawn",
                                  &CreateVerifySinglePawnBitbasesJob,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  "endgame king+pawn vs king not available",
                                  nullptr,
                                  0,
                                  0};
// First: white king a1, black king c1, white pawn a2, black pawn b2.
const VerifiedBitbase TWO_PAWNS{"two_pawns",
                                &CreateVerifyTwoPawnsBitbasesJob,
                                "kp_kp.obb",
                                &ZoraxBitbases::MapTwoPawnsBitbase,
                                &ZoraxBitbases::two_pawns_bitbase_data,
                                "endgame king+pawn vs king+pawn not available",
                                "8/8/8/8/8/8/Pp6/K1k5 w - - 0 1",
                                0 * 49152 + (9 - 8) * 1024 + 0 * 16 + 2,
                                0};
// First: white king a1, black king c1, white pawns a2 and b2, black pawn b3.
const VerifiedBitbase RAMMED_PAWN{"rammed_pawn",
                                  &CreateVerifyRammedPawnBitbasesJob,
                                  "kpp_kp_ram.obb",
                                  &ZoraxBitbases::MapRammedPawnBitbase,
                                  &ZoraxBitbases::rammed_pawn_bitbase_data,
                                  "endgame king+pawn+pawn vs king+pawn not available",
                                  "8/8/8/8/8/1p6/PP6/K1k5 w - - 0 1",
                                  1 * 98304 + (8 - 8) * 2048 + 0 * 32 + 2,
                                  0};

class BitbaseVerification : public ::testing::Test {
 protected:
  // A file whose field of the first position holds another outcome than
  // the rule's (or the code given), mapped. The other fields are the rule
  // file's (whole_file) or 0.
  void MapCorrupted(const VerifiedBitbase& b, bool whole_file, int code = -1) {
    const bool two_pawns = &b == &TWO_PAWNS;
    const int expected = OutcomeCode(
        two_pawns ? RuleTablebase::TwoPawnsOutcome(Sq("a2"), Sq("b2"), Sq("a1"), Sq("c1"))
                  : RuleTablebase::RammedPawnOutcome(Sq("b2"), Sq("a2"), Sq("a1"), Sq("c1"), 0));
    std::string bytes = whole_file ? ReadFile(RuleBitbaseFile(b.file))
                                   : std::string(two_pawns ? ZoraxBitbases::TWO_PAWNS_FILE_SIZE
                                                           : ZoraxBitbases::RAMMED_PAWN_FILE_SIZE,
                                                 '\0');
    auto& byte = reinterpret_cast<std::uint8_t&>(bytes.at(b.first_offset));
    if (whole_file) {
      EXPECT_EQ(byte >> b.first_shift & 3, expected);
    }
    if (code < 0) code = expected == 3 ? 1 : 3;
    byte = static_cast<std::uint8_t>((byte & ~(3 << b.first_shift)) | code << b.first_shift);
    const std::string path = directory.Path() + "/" + b.file;
    std::ofstream(path, std::ios::binary) << bytes;
    b.map(path);
  }

  ScopedBitbaseData bitbase_data;
  TablebaseTest::TemporaryDirectory directory;
  RuleTablebase rule_tables;
};

// Records the handler's events; answers true (go on) to every bad position.
class RecordingHandler : public VerificationHandler {
 public:
  void Begin(const std::string& name) override { events.push_back("begin " + name); }
  void End(const std::string& name, int status) override {
    events.push_back("end " + name + " " + std::to_string(status));
  }
  void PositionVerified(const BOARD&) override { ++verified; }
  bool ResultMismatch(const BOARD&) override { return ++mismatches, true; }
  bool PositionNotFound(const BOARD&) override { return ++not_found, true; }
  std::vector<std::string> events;
  std::uint64_t verified = 0, mismatches = 0, not_found = 0;
};

TEST_F(BitbaseVerification, SinglePawnTablePassesAgainstBuiltTables) {
  ScopedTablebases scope(TablebaseTest::KingPawnTablesDirectory());
  OutputCapture output;
  auto job = CreateVerifySinglePawnBitbasesJob();
  EXPECT_EQ(job->GetDescription(), "single_pawn");
  EXPECT_TRUE(job->Run());
  const std::string line = "Verifying bitbase 'single_pawn'...passed (" +
                           std::to_string(BitbaseGeneratorTest::LegalSinglePawnPositions()) +
                           " positions)\n";
  EXPECT_EQ(output.Console(), line);
  EXPECT_NE(output.Log().find(line), std::string::npos);
}

// Generated files agree with the tablebases they were generated from, in
// every legal position, by sign and (two pawns) by the raw outcome.
TEST_F(BitbaseVerification, GeneratedFilesPassWithTheirNumberOfPositions) {
  struct Case {
    const VerifiedBitbase& bitbase;
    std::uint64_t positions;
  } cases[] = {{TWO_PAWNS, BitbaseGeneratorTest::LegalTwoPawnsPositions()},
               {RAMMED_PAWN, BitbaseGeneratorTest::LegalRammedPawnPositions()}};
  ScopedTablebases scope(rule_tables);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitbase.name);
    c.bitbase.map(RuleBitbaseFile(c.bitbase.file));
    OutputCapture output;
    auto job = c.bitbase.create_job();
    EXPECT_EQ(job->GetDescription(), c.bitbase.name);
    EXPECT_TRUE(job->Run());
    EXPECT_EQ(output.Console(), "Verifying bitbase '" + std::string(c.bitbase.name) +
                                    "'...passed (" + std::to_string(c.positions) + " positions)\n");
  }
}

// The tablebases cannot answer: the job fails with the text of the class,
// after the progress line was begun.
TEST_F(BitbaseVerification, JobFailsWhenTheTablebasesCannotAnswer) {
  enum Tables { NONE, KING_PAWN_TABLES, RULE_TABLES };
  struct Case {
    const VerifiedBitbase& bitbase;
    Tables tables;
    std::string message;
  } cases[] = {
      {SINGLE_PAWN, NONE, "tablebases not loaded"},
      {TWO_PAWNS, NONE, "tablebases not loaded"},
      {RAMMED_PAWN, NONE, "tablebases not loaded"},
      {SINGLE_PAWN, RULE_TABLES, SINGLE_PAWN.not_available},
      {TWO_PAWNS, KING_PAWN_TABLES, TWO_PAWNS.not_available},
      {RAMMED_PAWN, KING_PAWN_TABLES, RAMMED_PAWN.not_available},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bitbase.name) + ": " + c.message);
    std::unique_ptr<ScopedTablebases> scope;
    if (c.tables == KING_PAWN_TABLES) {
      scope = std::make_unique<ScopedTablebases>(TablebaseTest::KingPawnTablesDirectory());
    } else if (c.tables == RULE_TABLES) {
      scope = std::make_unique<ScopedTablebases>(rule_tables);
    }
    OutputCapture output;
    try {
      c.bitbase.create_job()->Run();
      ADD_FAILURE() << "no exception";
    } catch (const AbstractJob::JobFailedException& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(output.Console(), "Verifying bitbase '" + std::string(c.bitbase.name) + "'...");
  }
}

// The default handler stops at the first bad position, ends the line with
// the result and logs the position in full.
TEST_F(BitbaseVerification, FirstBadPositionIsReportedAndEndsTheRun) {
  struct Case {
    const VerifiedBitbase& bitbase;
    bool corrupted;  // else the file is not loaded
    const char* result;
    const char* reason;
    bool run_answer;
  } cases[] = {
      {TWO_PAWNS, false, "skipped\n", "Position not found.\n", true},
      {RAMMED_PAWN, false, "skipped\n", "Position not found.\n", true},
      {TWO_PAWNS, true, "failed\n", "Result mismatch.\n", false},
      {RAMMED_PAWN, true, "failed\n", "Result mismatch.\n", false},
  };
  ScopedTablebases scope(rule_tables);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bitbase.name) + " " + c.result);
    if (c.corrupted) {
      MapCorrupted(c.bitbase, false);
    } else {
      *c.bitbase.data = nullptr;
    }
    OutputCapture output;
    EXPECT_EQ(c.bitbase.create_job()->Run(), c.run_answer);
    const std::string start = "Verifying bitbase '" + std::string(c.bitbase.name) + "'...";
    EXPECT_EQ(output.Console(), start + c.result);
    // The log holds the report between the start of the line and its end.
    const std::string log = output.Log();
    const std::size_t report =
        log.find(start + "Error in " + c.bitbase.name + " bitbase.\n" + c.reason);
    ASSERT_NE(report, std::string::npos) << log;
    const std::size_t diagram = log.find("side on move", report);
    EXPECT_NE(diagram, std::string::npos) << log;
    EXPECT_NE(log.find(std::string(c.bitbase.first_fen) + "\n" + c.result, diagram),
              std::string::npos)
        << log;
  }
}

// The code 2 is never written: the probe reads it as a draw, so the signs
// agree with a drawn tablebase position, but the raw outcome from White's
// view does not.
TEST_F(BitbaseVerification, TwoPawnsCodeTwoIsAMismatchThoughBothSayDraw) {
  ScopedTablebases scope(rule_tables);
  ASSERT_EQ(RuleTablebase::TwoPawnsOutcome(Sq("a2"), Sq("b2"), Sq("a1"), Sq("c1")), 0);
  MapCorrupted(TWO_PAWNS, false, 2);
  std::int32_t score = 1;
  ASSERT_EQ(ZoraxBitbases::ProbeBitbases(
                TablebaseTest::MakeBoard({{"a1", 6}, {"c1", -6}, {"a2", 1}, {"b2", -1}}, 0), score),
            0);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(ZoraxBitbases::ProbeTwoPawnsBitbase(0, Sq("a1"), Sq("c1"), Sq("a2"), Sq("b2")), 2);

  OutputCapture output;
  EXPECT_FALSE(CreateVerifyTwoPawnsBitbasesJob()->Run());
  EXPECT_EQ(output.Console(), "Verifying bitbase 'two_pawns'...failed\n");
  const std::string log = output.Log();
  const std::size_t report = log.find("Error in two_pawns bitbase.\nResult mismatch.\n");
  ASSERT_NE(report, std::string::npos) << log;
  EXPECT_NE(log.find(std::string(TWO_PAWNS.first_fen) + "\n", report), std::string::npos) << log;
}

// A handler that goes on sees every position once: the bad ones and the
// rest; the result is a failure and End reports it.
TEST_F(BitbaseVerification, HandlerThatGoesOnSeesEveryPosition) {
  ScopedTablebases scope(rule_tables);
  MapCorrupted(RAMMED_PAWN, true);
  RecordingHandler corrupted;
  EXPECT_EQ(VerifyRammedPawnBitbases(corrupted), vsFailed);
  EXPECT_EQ(corrupted.events, (std::vector<std::string>{"begin rammed_pawn", "end rammed_pawn 0"}));
  // The field answers the position and its mirror image left to right.
  EXPECT_EQ(corrupted.mismatches, 2u);
  EXPECT_EQ(corrupted.verified + corrupted.mismatches,
            BitbaseGeneratorTest::LegalRammedPawnPositions());
}

// A handler may go on after a position that is not covered and stop at a
// later one: the verifier then stops at once, without End.
TEST_F(BitbaseVerification, HandlerDecidesWhereAnUncoveredRunStops) {
  ScopedTablebases scope(rule_tables);
  ZoraxBitbases::two_pawns_bitbase_data = nullptr;
  struct StopAtThird : RecordingHandler {
    bool PositionNotFound(const BOARD& board) override {
      RecordingHandler::PositionNotFound(board);
      return not_found < 3;
    }
  } handler;
  EXPECT_EQ(VerifyTwoPawnsBitbases(handler), vsSkipped);
  EXPECT_EQ(handler.events, std::vector<std::string>{"begin two_pawns"});
  EXPECT_EQ(handler.not_found, 3u);
  EXPECT_EQ(handler.verified, 0u);
}

TEST_F(BitbaseVerification, SilentHandlerLogsTheFirstBadPositionOnly) {
  ScopedTablebases scope(rule_tables);
  struct Case {
    bool corrupted;
    int result;
    const char* head;
  } cases[] = {{false, vsSkipped, "Verification failed (reason: position not found):\n"},
               {true, vsFailed, "Verification failed (reason: invalid result):\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    if (c.corrupted) {
      MapCorrupted(TWO_PAWNS, false);
    } else {
      ZoraxBitbases::two_pawns_bitbase_data = nullptr;
    }
    OutputCapture output;
    SilentVerificationHandler handler;
    EXPECT_EQ(VerifyTwoPawnsBitbases(handler), c.result);
    EXPECT_EQ(output.Console(), "");
    const std::string log = output.Log();
    const std::size_t at = log.find(c.head);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("side on move", at), std::string::npos) << log;
    EXPECT_EQ(log.find(c.head, at + 1), std::string::npos) << "reported twice";
  }
}

}  // namespace
