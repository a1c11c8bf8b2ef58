/*
 * Tests PositionalScoreTracker and the lazy-exit checks built on it. For each PositionType, the
 * tracker keeps four slots holding the largest absolute sample of each group of eight, and turns
 * the largest slot into a margin of that value plus a quarter, with a symmetric window of that
 * margin. Tests cover the reset defaults, the folding of samples into slots, the count wrapping
 * after 32 samples and the 16-bit window limit. They also cover LazyExitTest and its two-half
 * variant through EvaluatorState, including the refused first request after a reset and the
 * refusal of every 512th request.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "evaluation/evaluator_state.h"
#include "evaluation/lazy_exit_test.h"
#include "evaluation/positional_score_tracker.h"
#include "evaluation_test_board.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;

namespace {

const char* const WHITE_TO_MOVE = "4k3/p7/8/8/8/8/P7/4K3 w - - 0 1";
const char* const BLACK_TO_MOVE = "4k3/p7/8/8/8/8/P7/4K3 b - - 0 1";

PositionalScoreTracker ResetTracker() {
  PositionalScoreTracker tracker;
  tracker.Reset();
  return tracker;
}

// Reset places each default in slot 0 with a count of 1, except ptInvalid, which keeps count 0 and
// margin 0. For example, 285 + 285/4 = 356 for the opening and 275 + 68 = 343 for the middle game.
TEST(PositionalScoreTracker, ResetTakesOneSampleOfEachDefault) {
  const PositionalScoreTracker tracker = ResetTracker();
  const int defaults[POSITION_TYPE_COUNT] = {285, 275, 300, 300, 300,  400,  400,  400, 400, 400,
                                             500, 600, 600, 600, 1000, 3000, 5000, 700, 0};
  for (int t = 0; t < POSITION_TYPE_COUNT; ++t) {
    const PositionType type = static_cast<PositionType>(t);
    EXPECT_EQ(tracker.entries[t].maxima[0], defaults[t]) << PositionTypeName(type);
    EXPECT_EQ(tracker.entries[t].count, t == ptInvalid ? 0 : 1) << PositionTypeName(type);
    EXPECT_EQ(tracker.GetMargin(type), defaults[t] + defaults[t] / 4) << PositionTypeName(type);
  }
  EXPECT_EQ(tracker.requests, 0u);
  EXPECT_EQ(tracker.GetMargin(ptOpening), 356);
  EXPECT_EQ(tracker.GetMargin(ptPawnEndgame), 3750);
  EXPECT_EQ(tracker.GetMargin(ptInvalid), 0);
  const PositionalScoreWindow window = tracker.GetWindow(ptMiddlegame);
  EXPECT_EQ(window.low, -343);
  EXPECT_EQ(window.high, 343);
}

TEST(PositionalScoreTracker, SamplesFoldIntoGroupsOfEight) {
  PositionalScoreTracker tracker = ResetTracker();
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  PositionalScoreTracker::Entry& entry = tracker.entries[ptOpening];
  // The next seven samples join the default in slot 0.
  for (int i = 0; i < 7; ++i) tracker.Update(board, ptOpening, i == 3 ? -400 : 100);
  // The largest absolute value among 285, 100 and -400 is 400.
  EXPECT_EQ(entry.maxima[0], 400);
  EXPECT_EQ(entry.maxima[1], 0);
  EXPECT_EQ(entry.count, 8);
  // The eighth sample after the reset restarts slot 1.
  tracker.Update(board, ptOpening, 40);
  EXPECT_EQ(entry.maxima[1], 40);
  EXPECT_EQ(entry.count, 9);
  tracker.Update(board, ptOpening, -90);
  EXPECT_EQ(entry.maxima[1], 90);
  // 400 is still the largest slot, so the margin is 400 + 100 = 500.
  EXPECT_EQ(tracker.GetMargin(ptOpening), 500);
  // Other types are untouched.
  EXPECT_EQ(tracker.GetMargin(ptMiddlegame), 343);
}

TEST(PositionalScoreTracker, NegativeAndPositiveSamplesAreEqual) {
  PositionalScoreTracker::Entry plus{}, minus{};
  for (int value : {40, 10, 700, 5}) {
    plus.Sample(value);
    minus.Sample(-value);
  }
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(plus.maxima[slot], minus.maxima[slot]);
  EXPECT_EQ(plus.count, minus.count);
  // All four samples land in slot 0, whose maximum is 700, giving 700 + 175 = 875.
  EXPECT_EQ(plus.GetMargin(), 875);
}

TEST(PositionalScoreTracker, CountWrapsAfter32SamplesAndDropsTheDefault) {
  PositionalScoreTracker tracker = ResetTracker();
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  PositionalScoreTracker::Entry& entry = tracker.entries[ptPawnEndgame];
  // Counting from 1 after reset, 31 more samples bring the count to 32, which wraps it to 0. Slot
  // 0 still holds the default 3000 at this point.
  for (int i = 0; i < 31; ++i) tracker.Update(board, ptPawnEndgame, 80);
  EXPECT_EQ(entry.count, 0);
  EXPECT_EQ(entry.maxima[0], 3000);
  EXPECT_EQ(tracker.GetMargin(ptPawnEndgame), 3750);
  tracker.Update(board, ptPawnEndgame, 80);
  EXPECT_EQ(entry.count, 1);
  EXPECT_EQ(entry.maxima[0], 80);
  // The next sample restarts slot 0 with 80 and drops the default. Every slot now holds 80, so the
  // margin is 80 + 20 = 100.
  EXPECT_EQ(tracker.GetMargin(ptPawnEndgame), 100);
}

TEST(PositionalScoreTracker, WindowIsLimitedTo16Bits) {
  PositionalScoreTracker::Entry entry{};
  entry.Sample(40000);
  // The margin itself is not clamped; only the window is limited to ±32767.
  EXPECT_EQ(entry.GetMargin(), 50000);
  EXPECT_EQ(entry.GetWindow().high, 32767);
  EXPECT_EQ(entry.GetWindow().low, -32767);
}

TEST(PositionalScoreWindow, TextForm) {
  std::ostringstream out;
  out << PositionalScoreWindow{-356, 356};
  EXPECT_EQ(out.str(), "PositionalScoreWindow{-356, 356}");
}

// An evaluator state whose lazy window for ptMiddlegame is 100 (m = 80), with
// the always-refused first request already made.
EvaluatorState StateWithWindow100() {
  EvaluatorState state(nullptr, nullptr);
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  // Thirty-two samples with an error of 80 fill all four slots and push the default out. This
  // gives a margin of 80 + 20 = 100.
  for (int i = 0; i < 32; ++i) UpdateLazyTracker(state, board, ptMiddlegame, 0, 80);
  EXPECT_EQ(state.lazy_tracker.GetWindow(ptMiddlegame).high, 100);
  EXPECT_EQ(LazyExitTest(state, board, ptMiddlegame, 0, 10000), LAZY_UNDECIDED);
  return state;
}

TEST(LazyExitTest, FirstRequestAfterResetIsRefused) {
  EvaluatorState state(nullptr, nullptr);
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  EXPECT_EQ(LazyExitTest(state, board, ptMiddlegame, 0, 10000), LAZY_UNDECIDED);
  // After the refused first call, the same request reaches because an estimate of 10000 is far
  // above the bound of 0. The futility tracker's counter stays untouched.
  EXPECT_EQ(LazyExitTest(state, board, ptMiddlegame, 0, 10000), LAZY_REACHES);
  EXPECT_EQ(state.lazy_tracker.requests, 2u);
  EXPECT_EQ(state.futility_tracker.requests, 0u);
}

TEST(LazyExitTest, WorkedExamples) {
  struct Case {
    const char* fen;
    int estimate;
    int bound;
    // With a window of 100, a score reaches only if score - 100 > bound, and is below only if
    // score + 100 < bound. For example, 500 - 100 = 400 exceeds 399 but not 400. With black to
    // move the score is the negated estimate.
    int expected;
  } cases[] = {
      {WHITE_TO_MOVE, 500, 399, LAZY_REACHES},
      {WHITE_TO_MOVE, 500, 400, LAZY_UNDECIDED},
      {WHITE_TO_MOVE, -500, -399, LAZY_BELOW},
      {WHITE_TO_MOVE, -500, -400, LAZY_UNDECIDED},
      // Black to move: the score is the negated estimate.
      {BLACK_TO_MOVE, -500, 399, LAZY_REACHES},
      {BLACK_TO_MOVE, 500, -399, LAZY_BELOW},
      {BLACK_TO_MOVE, 500, 399, LAZY_BELOW},
      {BLACK_TO_MOVE, 500, -400, LAZY_UNDECIDED},
  };
  for (const Case& c : cases) {
    EvaluatorState state = StateWithWindow100();
    EXPECT_EQ(LazyExitTest(state, BoardFromFen(c.fen), ptMiddlegame, c.bound, c.estimate),
              c.expected)
        << c.fen << " estimate " << c.estimate << " bound " << c.bound;
  }
}

TEST(LazyExitTest, Every512thRequestIsRefused) {
  EvaluatorState state = StateWithWindow100();
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  // StateWithWindow100 has already made one request, so requests 2 to 512 all reach. The next one
  // is refused, and the one after it reaches again.
  for (int r = 1; r < 512; ++r)
    ASSERT_EQ(LazyExitTest(state, board, ptMiddlegame, 0, 1000), LAZY_REACHES) << r;
  EXPECT_EQ(LazyExitTest(state, board, ptMiddlegame, 0, 1000), LAZY_UNDECIDED);
  EXPECT_EQ(LazyExitTest(state, board, ptMiddlegame, 0, 1000), LAZY_REACHES);
}

TEST(LazyExitTestBothHalves, VerdictOnlyWhenBothHalvesAgree) {
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  struct Case {
    int mg, eg, bound, expected;
    std::uint64_t requests_made;
  } cases[] = {
      {500, 600, 0, LAZY_REACHES, 2},    {-500, -600, 0, LAZY_BELOW, 2},
      {500, -600, 0, LAZY_UNDECIDED, 2}, {50, 600, 0, LAZY_UNDECIDED, 2},
      {600, 50, 0, LAZY_UNDECIDED, 1},  // the end-game half decides nothing: one request
  };
  for (const Case& c : cases) {
    EvaluatorState state = StateWithWindow100();
    const std::uint64_t before = state.lazy_tracker.requests;
    EXPECT_EQ(LazyExitTestBothHalves(state, board, ptMiddlegame, c.bound, PackScore(c.mg, c.eg)),
              c.expected)
        << c.mg << "/" << c.eg;
    EXPECT_EQ(state.lazy_tracker.requests - before, c.requests_made) << c.mg << "/" << c.eg;
  }
}

TEST(LazyExitTestBothHalves, RefusedSecondRequestGivesNoVerdict) {
  EvaluatorState state = StateWithWindow100();
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  // With the counter at 511, the end-game half still gets its verdict, but the middle-game half
  // meets the periodic refusal, so the pair gives no verdict.
  state.lazy_tracker.requests = 511;  // the middle-game request is number 512
  EXPECT_EQ(LazyExitTestBothHalves(state, board, ptMiddlegame, 0, PackScore(500, 600)),
            LAZY_UNDECIDED);
}

TEST(UpdateLazyTracker, SamplesTheErrorOfEachHalf) {
  EvaluatorState state(nullptr, nullptr);
  const BOARD board = BoardFromFen(WHITE_TO_MOVE);
  PositionalScoreTracker::Entry& entry = state.lazy_tracker.entries[ptOpening];
  // The errors are 200 - (-300) = 500 and 200 - 100 = 100. Both are folded into slot 0, which then
  // holds 500 and has a count of 3.
  UpdateLazyTrackerBothHalves(state, board, ptOpening, PackScore(100, -300), 200);
  // final - eg = 500, final - mg = 100, folded into slot 0 with the default 285.
  EXPECT_EQ(entry.maxima[0], 500);
  EXPECT_EQ(entry.count, 3);
  // The error |300 - 1000| = 700 raises slot 0 to 700. The futility tracker still shows its
  // default margin.
  UpdateLazyTracker(state, board, ptOpening, 1000, 300);
  EXPECT_EQ(entry.maxima[0], 700);
  EXPECT_EQ(state.futility_tracker.GetMargin(ptOpening), 356);
}

}  // namespace
