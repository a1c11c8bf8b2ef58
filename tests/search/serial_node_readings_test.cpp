// Two rules of the serial node that could be read more than one way: a
// tablebase draw scores the draw score (never a distance), and the probe
// after a failed null move asks whether the opponent mates at once, within
// the null-move search's depth.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bitbases/tablebase_builder.h"
#include "bitbases/tablebase_material.h"
#include "bitbases/zorax_tablebases.h"
#include "evaluation/position_type.h"
#include "serial_test_support.h"

namespace serial_test {
namespace {

class SerialNode : public ::testing::Test {
 protected:
  void SetUp() override {
    HashtableScope scope(controller, "/serialtest#5");
    search.RegisterHashtables(scope, 1 << 20);
    controller.AllocateAll();
    search.FetchHashtables(scope);
  }
  void Start(const std::string& fen) {
    game.SetFEN(fen);
    root_moves.BuildRootMoves(game);
    search.StartSearch(SearchRequest{}, game, root_moves);
  }

  HashtableController controller;
  SEARCH search;
  UserBoard game;
  RootMoveList root_moves;
  std::vector<Move> line;
};

// The king and pawn tables and those they lead to, built once into a
// temporary directory; the tablebases are switched off after every test.
class SerialNodeWithTablebases : public SerialNode {
 protected:
  static void SetUpTestSuite() {
    directory = std::string(ZORAX_BINARY_DIR) + "/serial_tablebases_XXXXXX";
    if (mkdtemp(directory.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // One thread: the tables are small, and the builder's own threads are
    // no part of what is tested here.
    ZoraxTablebaseBuilder::TableBuilder builder(directory, 1);
    ZoraxTablebaseAccess::Material kpk;
    ZoraxTablebaseAccess::ParseMaterialName("kpk", kpk);
    builder.Build(kpk, [](const ZoraxTablebaseBuilder::TableReport&) {});
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  void TearDown() override { ZoraxTablebases::tablebases_loaded = false; }

  static std::string directory;
};

std::string SerialNodeWithTablebases::directory;

// King and pawn against king, a draw after every move. At depth 1 the
// position after the root move is searched at ply 1, where the bitbases are
// not asked and the tablebases are.
constexpr const char* KING_AND_PAWN_DRAW = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";

TEST_F(SerialNodeWithTablebases, TablebaseDrawScoresTheDrawScore) {
  ZoraxTablebases::InitTablebases(directory, 1 << 20);
  Start(KING_AND_PAWN_DRAW);
  const Move push = game.CurrentBoard().ParseMove("e3");
  BOARD after = game.CurrentBoard();
  after.MakeMove(push);
  std::int32_t g = 1;
  ASSERT_EQ(ZoraxTablebases::ProbeTablebase(after, g), ZoraxTablebases::ptrSuccess);
  ASSERT_EQ(g, 0);
  // Read as a distance, the draw would be worth -1 or 0 to White; it is
  // worth the contempt.
  for (int contempt : {10, -10}) {
    SCOPED_TRACE(contempt);
    search.SetContempt(static_cast<std::int16_t>(contempt));
    Start(KING_AND_PAWN_DRAW);
    EXPECT_EQ(search.SearchNullWindow(contempt, push, 1, line), FAIL_LOW_VALUE);
    EXPECT_EQ(search.SearchNullWindow(contempt - 1, push, 1, line), FAIL_HIGH_VALUE);
  }
  // Without the tables the search sees only the extra pawn.
  ZoraxTablebases::tablebases_loaded = false;
  Start(KING_AND_PAWN_DRAW);
  EXPECT_EQ(search.SearchNullWindow(100, push, 1, line), FAIL_HIGH_VALUE);
}

// Black to move; a null move gives White the move at ply 1, and White's node
// is searched there. Black's queen threatens Qd1 mate unless White's queen
// guards the first rank; with the rook on d7 Black mates in two (Qd1+ Qxd1
// Rxd1), never in one.
constexpr const char* MATE_IN_ONE_THREAT = "3q2k1/5ppp/8/8/8/8/Q4PPP/6K1 b - - 0 1";
constexpr const char* THREAT_GUARDED = "3q2k1/5ppp/8/8/8/8/5PPP/Q5K1 b - - 0 1";
constexpr const char* MATE_IN_TWO_THREAT = "3q2k1/3r1ppp/8/8/8/8/5PPP/Q5K1 b - - 0 1";

struct ThreatCase {
  const char* fen;
  int depth;
  bool mate_threat;
};

TEST_F(SerialNode, MateThreatProbeAsksForAMateAtOnceWithinTheNullMoveDepth) {
  // What Black has, seen by minimax with Black to move.
  {
    SerialEngine minimax(MakeAlgorithm(Family::MINIMAX));
    EXPECT_EQ(minimax.Run(MATE_IN_ONE_THREAT, 1)->GetScore(), 32766);
    EXPECT_LT(minimax.Run(THREAT_GUARDED, 3)->GetScore(), 31766);
    EXPECT_LT(minimax.Run(MATE_IN_TWO_THREAT, 1)->GetScore(), 31766);
    EXPECT_EQ(minimax.Run(MATE_IN_TWO_THREAT, 3)->GetScore(), 32764);
  }
  const ThreatCase cases[] = {
      // The null-move search of depth 200 - 256 is a quiescence search too
      // shallow for a quiet check; from 240 - 256 = -16 on it sees the mate.
      {MATE_IN_ONE_THREAT, 200, false},
      {MATE_IN_ONE_THREAT, 240, true},
      // Full-width probes of 300 - 256 and 600 - 512.
      {MATE_IN_ONE_THREAT, 300, true},
      {MATE_IN_ONE_THREAT, 600, true},
      {THREAT_GUARDED, 600, false},
      // Deep enough for the mate in two, which is not a mate at once.
      {MATE_IN_TWO_THREAT, 600, false},
      {MATE_IN_TWO_THREAT, 1000, false},
  };
  for (const ThreatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fen << " depth " << c.depth);
    Start(c.fen);
    Zorax2::SerialSearchState& state = search.GetState();
    state.PrepareRequest(3, BLACK, 0);
    state.path_moves[0] = 0;
    state.board.MakeNullMove();
    const auto type = ZoraxEvaluation::ClassifyPosition(state.board, ZoraxEvaluation::ptInvalid);
    // A bound White stays below; the null move then cannot cut the node
    // off, and the probe runs.
    const int a = state.board.Current().material + 100;
    ASSERT_EQ(state.NodeSearch(state.move_buffer, a, c.depth, 1, type, 0), a - 1);
    // The node's flags are stored with its result.
    Move move;
    ZoraxEvaluation::PositionType stored_type;
    unsigned flags = 0;
    ASSERT_NE(
        search.GetTranspositionTable()->Probe(state.board.Key(), 1, 0, a, move, stored_type, flags),
        Zorax2::TRANSPOSITION_TABLE::MISS);
    EXPECT_EQ((flags & Zorax2::MATE_THREAT) != 0, c.mate_threat);
  }
}

}  // namespace
}  // namespace serial_test
