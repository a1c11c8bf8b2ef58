// The staged move picker, the sort entry points, and the node's pin
// tracking and repeated-queen-check rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/move_generator.h"
#include "evaluation/position_type.h"
#include "search/serial/move_picker.h"
#include "search/serial/move_sorting.h"
#include "search/serial/serial_search.h"

namespace {

using namespace ZoraxSearch;
using Zorax2::HistoryTable;

BOARD Position(const std::string& fen) {
  BOARD board;
  board.SetFEN(fen);
  return board;
}

TEST(SerialMovePicker, SortEntryPoints) {
  const BOARD board = Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::vector<Move> none;
  EXPECT_EQ(SortMoves(none, board), 0);
  Move one = board.ParseMove("e4");
  EXPECT_EQ(SortMoves(&one, &one + 1, board), 1);
  EXPECT_EQ(one, board.ParseMove("e4"));
  std::vector<Move> moves = GenerateLegalMoveList(board);
  std::vector<Move> sorted = moves;
  EXPECT_EQ(SortMoves(sorted, board), 20);
  for (Move m : sorted) EXPECT_EQ(m & MOVE_ORDER_KEY_MASK, 0u);
  std::sort(moves.begin(), moves.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(moves, sorted);
}

// Seven moves (sort-all is not implied) in any input order come out in key
// order through every entry point. White to move, an endgame, so the quiet
// moves read the second set of square tables.
//   Rxd3: 325 + 10 (queen taken) + (exchange 1020 - 500 = 520) / 8 + 15 = 415
//   Nxa4: 325 + 4 + 100 / 16 = 335
//   Nxe4: 325 + 4 + (100 - 305 = -205) / 16 - 8 = 309
//   quiet: to + bonus + 50 + (0..7) - from / 2
//   Nd5: 36 + 8 + 50 - 26 / 2 = 81..88    Kb2: 12 + 8 + 50 - 0 = 70..77
//   g3: 10 + 0 + 50 - 4 / 2 = 58..65      Nb1: 4 + 8 + 50 - 13 = 49..56
TEST(SerialMovePicker, SortMovesOrdersByKey) {
  const BOARD board = Position("7k/8/8/5p2/p3p3/2Nq4/6P1/K2R4 w - - 0 1");
  ASSERT_GT(ZoraxEvaluation::ClassifyPosition(board, ZoraxEvaluation::ptInvalid),
            ZoraxEvaluation::ptMiddlegame);
  std::vector<Move> expected;
  for (const char* text : {"Rxd3", "Nxa4", "Nxe4", "Nd5", "Kb2", "g3", "Nb1"})
    expected.push_back(board.ParseMove(text));
  const std::vector<Move> reversed(expected.rbegin(), expected.rend());
  const std::vector<Move> mixed = {expected[5], expected[2], expected[6], expected[0],
                                   expected[4], expected[1], expected[3]};
  for (const std::vector<Move>& input : {expected, reversed, mixed}) {
    // The random part of the quiet keys never crosses the gaps.
    for (int round = 0; round < 16; ++round) {
      std::vector<Move> by_picker = input, by_range = input, by_list = input;
      EXPECT_EQ(MovePicker::SortMoves(by_picker.data(), by_picker.data() + 7, board), 7);
      EXPECT_EQ(SortMoves(by_range.data(), by_range.data() + 7, board), 7);
      EXPECT_EQ(SortMoves(by_list, board), 7);
      EXPECT_EQ(by_picker, expected);
      EXPECT_EQ(by_range, expected);
      EXPECT_EQ(by_list, expected);
    }
  }
}

TEST(SerialMovePicker, StagesKillersAndTheHashMove) {
  // Nxh3 wins a rook; Qxd5 loses the queen to c6xd5.
  const BOARD board = Position("4k3/8/2p5/3p4/8/7r/8/3QK1N1 w - - 0 1");
  auto history = std::make_unique<HistoryTable>();
  history->Clear();
  const Move good = board.ParseMove("Nxh3");
  const Move bad = board.ParseMove("Qxd5");
  const Move killer = board.ParseMove("Kf2");
  EXPECT_LT(MovePicker::TacticalKey(bad, 0, board), 350);
  EXPECT_GE(MovePicker::TacticalKey(good, 0, board), 350);

  std::vector<Move> list = GenerateLegalMoveList(board);
  ASSERT_GE(list.size(), 7u);
  Move* end = list.data() + list.size();
  MovePicker picker(ZoraxRandom::GetThreadRandomGenerator());
  std::vector<std::vector<Move>> ranges;
  Move* begin;
  Move* range_end;
  int result;
  do {
    result = picker.Next(list.data(), end, begin, range_end, 0, 0, 1, killer, 0, *history,
                         ZoraxEvaluation::ptMiddlegame, board);
    ranges.emplace_back();
    for (Move* m = begin; m < range_end; ++m) ranges.back().push_back(*m & MOVE_BITS);
  } while (result == MovePicker::MORE);
  EXPECT_EQ(result, MovePicker::LAST);
  ASSERT_GE(ranges.size(), 3u);
  EXPECT_EQ(ranges[0], (std::vector<Move>{good, killer}));
  EXPECT_NE(std::find(ranges[1].begin(), ranges[1].end(), bad), ranges[1].end());
  // Every move exactly once.
  std::vector<Move> all;
  for (const auto& r : ranges) all.insert(all.end(), r.begin(), r.end());
  std::vector<Move> legal = GenerateLegalMoveList(board);
  std::sort(all.begin(), all.end());
  std::sort(legal.begin(), legal.end());
  EXPECT_EQ(all, legal);

  // The hash move is taken out and never returned.
  list = GenerateLegalMoveList(board);
  end = list.data() + list.size();
  MovePicker hashed(ZoraxRandom::GetThreadRandomGenerator());
  result = hashed.Next(list.data(), end, begin, range_end, 0, good, 1, good, 0, *history,
                       ZoraxEvaluation::ptMiddlegame, board);
  EXPECT_EQ(result, MovePicker::LAST_SORTED);
  EXPECT_EQ(range_end - begin, std::ptrdiff_t(list.size() - 1));
  for (Move* m = begin; m < range_end; ++m) EXPECT_NE(*m & MOVE_BITS, good);
}

TEST(SerialMovePicker, MateBoundsUseTheLargerCheckBonus) {
  const BOARD board = Position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move check = board.ParseMove("Ra8+");
  EXPECT_EQ(MovePicker::TacticalKey(check, 32000, board) - MovePicker::TacticalKey(check, 0, board),
            70 - 15);
}

class NodeRules : public ::testing::Test {
 protected:
  Zorax2::SerialSearchState& State() { return search.GetState(); }
  SEARCH search;
};

TEST_F(NodeRules, PinTracking) {
  struct Case {
    const char* fen;  // after m1
    int from, to, piece;
    int code;
  };
  const Case cases[] = {
      // A bishop pins a knight against its king: tracked.
      {"4k3/8/2n5/1B6/8/8/8/4K3 b - - 0 1", F1, B5, BISHOP, 1},
      // A rook pinning a rook, a bishop pinning a bishop: nothing.
      {"4k3/4r3/8/8/8/8/8/4RK2 b - - 0 1", A1, E1, ROOK, -3},
      {"4k3/8/2b5/1B6/8/8/8/4K3 b - - 0 1", F1, B5, BISHOP, -3},
      // A pinned queen is threatened only while the bishop is undefended.
      {"4k3/8/2q5/1B6/8/8/8/4K3 b - - 0 1", F1, B5, BISHOP, 1},
      {"4k3/8/2q5/1B6/P7/8/8/4K3 b - - 0 1", F1, B5, BISHOP, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    State().board.SetFEN(c.fen);
    State().path_moves[0] = ComposeMove(E7, E8, KING);
    State().path_moves[1] = ComposeMove(c.from, c.to, c.piece);
    State().threat_records[1] = Zorax2::EMPTY_THREAT_RECORD;
    EXPECT_EQ(State().TrackThreat(2), c.code);
    if (c.code == 1) {
      EXPECT_EQ(State().threat_records[2].pinned, C6);
      EXPECT_EQ(State().threat_records[2].attacker, B5);
      EXPECT_EQ(State().threat_records[2].side, WHITE);
    } else {
      EXPECT_EQ(State().threat_records[2].pinned, -1);
    }
  }
}

TEST_F(NodeRules, RepeatedQueenChecks) {
  // Black in check by the queen; the king stood on e8 after the second check.
  State().board.SetFEN("8/4k3/8/8/Q7/8/8/4K3 b - - 0 1");
  const int material = State().board.Current().material;
  for (const auto& [gain, repeated] : {std::pair{0, true}, std::pair{500, false}}) {
    Zorax2::CheckRecord& second = State().check_records[3];
    second = Zorax2::CheckRecord{1, 0, E8, std::int16_t(material - gain), 0};
    EXPECT_EQ(State().RepeatedQueenCheck(5), repeated) << gain;
    EXPECT_EQ(State().check_records[5].run_count, 2);
  }
  // A king that walked far since the second check needs more checks.
  State().check_records[3] = Zorax2::CheckRecord{1, 0, A1, std::int16_t(material), 0};
  EXPECT_FALSE(State().RepeatedQueenCheck(5));
}

}  // namespace
