// The serial search family through the real driver: mates with exact scores
// for all three algorithms, and the wrapper's request protocol.
#include <gtest/gtest.h>

#include "serial_test_support.h"

namespace serial_test {
namespace {

struct MateCase {
  const char* fen;
  int depth;
  int score;
  const char* best;
};

const MateCase mate_cases[] = {
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 32766, "Ra8#"},
    {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 1, 32766, "Ra1#"},
    {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 3, 32764, ""},
    // 263 legal moves, a full generation at the root and again at ply 2.
    {"QQQQQQbk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", 2, 32766, ""},
};

class MateTest : public ::testing::TestWithParam<Family> {};

TEST_P(MateTest, FindsMatesWithExactScores) {
  for (const MateCase& c : mate_cases) {
    SCOPED_TRACE(c.fen);
    SerialEngine engine(MakeAlgorithm(GetParam()));
    const std::shared_ptr<SearchInfo> info = engine.Run(c.fen, c.depth);
    EXPECT_EQ(engine.client.finished, 1);
    EXPECT_FALSE(engine.client.aborted);
    EXPECT_EQ(info->GetScore(), c.score);
    if (*c.best != '\0') {
      EXPECT_EQ(BestMoveText(*info), c.best);
    }
    if (GetParam() == Family::BISECTION) {
      const auto& bisection = static_cast<MinimaxBisection&>(engine.wrapped->GetAlgorithm());
      EXPECT_GT(bisection.null_window_searches, 0);
    }
    ASSERT_FALSE(info->GetPrincipalVariation().empty());
    EXPECT_GT(info->GetNodeCounts()[0], 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(AllAlgorithms, MateTest,
                         ::testing::Values(Family::SERIAL_ALPHA_BETA, Family::MINIMAX,
                                           Family::BISECTION));

}  // namespace
}  // namespace serial_test
