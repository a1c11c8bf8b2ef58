// The limits of the serial searches: minimax stops at the end of the ply
// stack before it makes a move there, and the alpha-beta search's move
// buffer holds a full generation behind the lists of all the plies before.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "board/move_generator.h"
#include "evaluation/position_type.h"
#include "serial_test_support.h"

namespace serial_test {
namespace {

// Minimax whose requests start deep in the ply stack: StartSearch plays
// quiet moves that repeat no position until the board stands at the ply.
class DeepMinimax : public MinimaxSearchAlg {
 public:
  explicit DeepMinimax(int ply) : start_ply(ply) {}

  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override {
    std::shared_ptr<SearchInfo> info = MinimaxSearchAlg::StartSearch(request, game, root_moves);
    std::set<std::uint64_t> seen{board.Key()};
    while (board.ply < start_ply) {
      board.MakeMove(NextQuietMove(board, seen));
      seen.insert(board.Key());
    }
    root = board;
    return info;
  }

  // A legal move that captures nothing, gives no check and leads to a
  // position not seen before.
  static Move NextQuietMove(const BOARD& position, const std::set<std::uint64_t>& seen) {
    for (Move m : GenerateLegalMoveList(position))
      if (CapturedPiece(m) == 0 && CheckBits(m) == 0 && seen.count(position.KeyAfterMove(m)) == 0)
        return m;
    throw std::logic_error("no quiet move to a new position");
  }

  const BOARD& Board() const { return board; }

 private:
  int start_ply;
};

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(MinimaxSearchAlg, ScoresTheLastPlyOfTheStackWithoutMakingAMove) {
  UserBoard game;
  game.SetFEN(START_FEN);
  RootMoveList root_moves;
  root_moves.BuildRootMoves(game);
  const ScoreWindow wide{-32768, 32768};
  std::vector<Move> line;

  // The root move leads to ply 78; the moves made there reach ply 79, the
  // last record, where the node must stop even with depth left.
  DeepMinimax deep(77);
  deep.StartSearch(SearchRequest{}, game, root_moves);
  ASSERT_EQ(deep.Board().ply, 77);
  ASSERT_FALSE(deep.Board().IsDrawByRule());
  const std::uint64_t key = deep.Board().Key();
  const Move move = DeepMinimax::NextQuietMove(deep.Board(), {});
  // Every reply at ply 78 reaches the limit, which scores -32767 for the
  // side to move there: the root move is worth -32767.
  EXPECT_EQ(deep.SearchFullWindow(wide, wide, move, 3, line), -32767);
  EXPECT_EQ(deep.Board().ply, 77);
  EXPECT_EQ(deep.Board().Key(), key);
  // One ply less leaves the replies at ply 78 to the static score.
  EXPECT_GT(deep.SearchFullWindow(wide, wide, move, 1, line), -32767);

  // At the last record not even the root move can be made.
  DeepMinimax last(79);
  last.StartSearch(SearchRequest{}, game, root_moves);
  ASSERT_EQ(last.Board().ply, 79);
  EXPECT_THROW(
      last.SearchFullWindow(wide, wide, DeepMinimax::NextQuietMove(last.Board(), {}), 1, line),
      std::length_error);
  EXPECT_EQ(last.Board().ply, 79);
}

// 26 white queens: 263 legal moves, more than any game can reach. Black to
// move, so that a null move gives White the move at ply 1.
constexpr const char* QUEENS_BLACK_TO_MOVE =
    "QQQQQQbk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ b - - 0 1";

TEST(SerialSearchState, MoveBufferHoldsAFullGenerationAtTheDeepestPly) {
  HashtableController controller;
  HashtableScope scope(controller, "/serialtest#4");
  SEARCH search;
  search.RegisterHashtables(scope, 1 << 20);
  controller.AllocateAll();
  search.FetchHashtables(scope);
  UserBoard game;
  game.SetFEN(QUEENS_BLACK_TO_MOVE);
  RootMoveList root_moves;
  root_moves.BuildRootMoves(game);
  search.StartSearch(SearchRequest{}, game, root_moves);

  Zorax2::SerialSearchState& state = search.GetState();
  state.PrepareRequest(2, BLACK, 0);
  state.path_moves[0] = 0;
  state.board.MakeNullMove();
  ASSERT_EQ(GenerateLegalMoveList(state.board).size(), 263u);
  const auto type = ZoraxEvaluation::ClassifyPosition(state.board, ZoraxEvaluation::ptInvalid);

  // The list of a node at ply 77, the deepest that generates moves, starts
  // at the latest behind 77 full generations of its ancestors.
  Move* deepest = state.move_buffer + 77 * (MAX_MOVES + 1);
  // White mates at once: worth 32767 - 2 at ply 1.
  EXPECT_EQ(state.NodeSearch(deepest, 32765, 64, 1, type, 0), 32765);
  EXPECT_EQ(state.board.ply, 1);

  // A list without room for a full generation is refused, not overrun.
  Move* too_late = state.move_buffer + Zorax2::SerialSearchState::MOVE_BUFFER_SIZE - MAX_MOVES;
  EXPECT_THROW(state.NodeSearch(too_late, 32765, 64, 1, type, 0), std::length_error);
}

}  // namespace
}  // namespace serial_test
