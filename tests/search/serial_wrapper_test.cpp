// The wrapper's request protocol and the refutation test of the serial
// family, with a scripted algorithm and with the real searches.
#include <gtest/gtest.h>

#include <stdexcept>

#include "search/serial/root_value_search.h"
#include "serial_test_support.h"

namespace serial_test {
namespace {

// A minimal SearchInfo for the scripted algorithm. Apply ignores every extended update.
class ScriptedInfo : public SearchInfo {
 public:
  using SearchInfo::SearchInfo;
  std::shared_ptr<SearchInfo> Clone() const override {
    return std::shared_ptr<SearchInfo>(new ScriptedInfo(*this));
  }
  void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate&) override {}

 private:
  // The copy constructor is private, so only Clone can copy. Because make_shared cannot reach it,
  // Clone uses new.
  ScriptedInfo(const ScriptedInfo&) = default;
};

// Answers from a script: every move is worth `value`; the next full-window
// request can be made to fail or be interrupted.
class ScriptedAlgorithm : public PureSearchAlg {
 public:
  // ANSWER is the normal reply. INTERRUPT throws SearchInterrupted and FAIL throws a runtime_error
  // carrying a message.
  enum class Next { ANSWER, INTERRUPT, FAIL };

  void RegisterHashtables(HashtableScope&, std::uint64_t) override {}
  void FetchHashtables(HashtableScope&) override {}
  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override {
    return std::make_shared<ScriptedInfo>(request, game, root_moves);
  }
  // The script is read and reset to ANSWER before anything is thrown, so a scripted interrupt or
  // failure hits one request only. The next request is answered without the test resetting it. The
  // answer is the scripted value classified against the window. For example, value 40 in the full
  // window comes back as 40, and the line holds just the searched move.
  std::int32_t SearchFullWindow(const ScoreWindow& window, const ScoreWindow&, Move move, int,
                                std::vector<Move>& principal_variation) override {
    const Next what = next;
    next = Next::ANSWER;
    if (what == Next::INTERRUPT) throw SearchInterrupted();
    if (what == Next::FAIL) throw std::runtime_error("scripted failure");
    principal_variation.assign(1, move);
    return ClassifyAgainstWindow(value, window);
  }
  // Every bound is recorded so tests can check which tests were made. With value 40, bound 40
  // fails high and bound 41 fails low.
  std::int32_t SearchNullWindow(int bound, Move move, int,
                                std::vector<Move>& principal_variation) override {
    bounds.push_back(bound);
    principal_variation.assign(1, move);
    return value >= bound ? FAIL_HIGH_VALUE : FAIL_LOW_VALUE;
  }

  int value = 0;
  Next next = Next::ANSWER;
  std::vector<int> bounds;
};

// A wrapper with channels of its own, driven by hand.
struct WrapperFixture {
  // The channels are installed before StartSearch and the interrupt handler after it. The board
  // and root moves are default-built members filled in the body before the wrapper sees them.
  explicit WrapperFixture(std::unique_ptr<PureSearchAlg> algorithm)
      : wrapper(std::move(algorithm)),
        channels(std::make_shared<Communication_SearchDriver_AbstractSearchAlg>()),
        flags(std::make_shared<Communication_InterruptHandler_AbstractSearchAlg>()) {
    game.SetFEN("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1");
    root_moves.BuildRootMoves(game);
    wrapper.SetCommunication(channels);
    wrapper.StartSearch(SearchRequest{}, game, root_moves);
    wrapper.SetInterruptHandler(flags);
  }
  // The shutdown request is posted before Stop is called.
  ~WrapperFixture() {
    wrapper.PostShutdown();
    wrapper.Stop();
  }
  // The next answer to a request, skipping progress messages.
  TaggedMessage Answer() {
    for (;;) {
      const TaggedMessage message = channels->to_driver.Receive();
      if (message.id != ASA_TO_SD::UPDATE_SEARCHED_NODES &&
          message.id != ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE)
        return message;
      DestroyPayload(message);
    }
  }
  // Parses against the fixture's position, so the text must be a legal move there, such as "Qxf7#"
  // or "a3".
  Move RootMove(const std::string& text) const { return game.CurrentBoard().ParseMove(text); }

  PureSearchAlgWrapper wrapper;
  std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels;
  std::shared_ptr<Communication_InterruptHandler_AbstractSearchAlg> flags;
  UserBoard game;
  RootMoveList root_moves;
};

// A reference is kept before ownership moves into the fixture, so the script can still be steered.
// Three requests with the same move follow: an interrupted one, a failed one, then a normal one.
// The third shows that the wrapper keeps serving after both errors.
TEST(PureSearchAlgWrapper, AnswersInterruptedAndFailedRequestsAndServesTheNext) {
  auto owned = std::make_unique<ScriptedAlgorithm>();
  ScriptedAlgorithm& algorithm = *owned;
  WrapperFixture f(std::move(owned));
  const Move move = f.RootMove("Qxf7#");
  algorithm.value = 40;
  const ScoreWindow full{-32767, 32767};

  // The interrupt notice carries the move as its request id, which lets the driver match it to the
  // request.
  algorithm.next = ScriptedAlgorithm::Next::INTERRUPT;
  f.wrapper.PostFullWindowSearch(full, full, move, 3);
  TaggedMessage answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::SEARCH_INTERRUPTED);
  EXPECT_EQ(static_cast<SearchInterruptedNotice*>(answer.payload)->request_id, move);
  DestroyPayload(answer);

  // The failure notice passes the exception's message through unchanged.
  algorithm.next = ScriptedAlgorithm::Next::FAIL;
  f.wrapper.PostFullWindowSearch(full, full, move, 3);
  answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::SEARCH_FAILED);
  EXPECT_EQ(static_cast<SearchFailedNotice*>(answer.payload)->message, "scripted failure");
  DestroyPayload(answer);

  f.wrapper.PostFullWindowSearch(full, full, move, 3);
  answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::STANDARD_SEARCH_FINISHED);
  auto* result = static_cast<StandardSearchResult*>(answer.payload);
  EXPECT_EQ(result->value, 40);
  EXPECT_EQ(result->principal_variation, std::vector<Move>{move});
  DestroyPayload(answer);
}

// The test value 32766 is the mate score seen in the mate-in-one cases. The wrapper is expected to
// answer refuted with the move alone as the line, and with no null-window call recorded.
TEST(PureSearchAlgWrapper, RefutationOfTheMateInOneNeedsNoSearch) {
  auto owned = std::make_unique<ScriptedAlgorithm>();
  ScriptedAlgorithm& algorithm = *owned;
  WrapperFixture f(std::move(owned));
  const Move move = f.RootMove("Ne2");
  f.wrapper.PostRefutationSearch(32766, move, 2);
  const TaggedMessage answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::REFUTATION_SEARCH_FINISHED);
  auto* result = static_cast<RefutationSearchResult*>(answer.payload);
  EXPECT_TRUE(result->refuted);
  EXPECT_EQ(result->line, std::vector<Move>{move});
  EXPECT_TRUE(algorithm.bounds.empty());
  DestroyPayload(answer);
}

// Each pair is a test value and the null-window bound expected for it. Most bounds are the test
// value plus one, but 31768 maps to 31770 and -31770 to -31768. With value equal to the bound the
// move is not refuted; with value one below it, it is. Each round makes exactly one null-window
// call at that same bound, for example test value 0 giving bound 1 twice.
TEST(PureSearchAlg, RefutationBoundsFollowTheMateParity) {
  const std::pair<int, int> cases[] = {{31766, 31767},   {31767, 31768},   {31768, 31770},
                                       {-31768, -31767}, {-31770, -31768}, {0, 1}};
  for (const auto& [test_value, bound] : cases) {
    ScriptedAlgorithm algorithm;
    std::vector<Move> line;
    algorithm.value = bound;
    EXPECT_FALSE(algorithm.TestRefutation(test_value, 1, 2, line)) << test_value;
    algorithm.value = bound - 1;
    EXPECT_TRUE(algorithm.TestRefutation(test_value, 1, 2, line)) << test_value;
    EXPECT_EQ(algorithm.bounds, (std::vector<int>{bound, bound})) << test_value;
  }
}

// The move captures the last black piece: its value is the draw score.
constexpr const char* DRAWING_CAPTURE = "8/8/8/8/8/2k5/8/Kn6 w - - 0 1";

// Tables are registered, allocated and fetched once per test before any Start. Each Start sets a
// new position and rebuilds the root moves. `line` is reused as the output line of every call.
class SerialAlphaBeta : public ::testing::Test {
 protected:
  void SetUp() override {
    HashtableScope scope(controller, "/serialtest#2");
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

// Each contempt setting restarts the search. With contempt 10, bound 10 must fail low and bound 9
// fail high. Refutation holds at 10 but not at 9, and the full window classifies to exactly 10.
TEST_F(SerialAlphaBeta, NullWindowAndRefutationAnswersAroundAnExactValue) {
  for (int contempt : {0, 10}) {
    SCOPED_TRACE(contempt);
    search.SetContempt(static_cast<std::int16_t>(contempt));
    Start(DRAWING_CAPTURE);
    const Move capture = game.CurrentBoard().ParseMove("Kxb1");
    // The value is exactly the draw score.
    EXPECT_EQ(search.SearchNullWindow(contempt, capture, 2, line), FAIL_LOW_VALUE);
    EXPECT_EQ(search.SearchNullWindow(contempt - 1, capture, 2, line), FAIL_HIGH_VALUE);
    // Refuted exactly when the value is at most the test value.
    EXPECT_TRUE(search.TestRefutation(contempt, capture, 2, line));
    EXPECT_FALSE(search.TestRefutation(contempt - 1, capture, 2, line));
    EXPECT_EQ(ClassifyAgainstWindow(
                  search.SearchFullWindow({-100, 100}, {-50, 50}, capture, 2, line), {-100, 100}),
              contempt);
  }
}

// The second algorithm takes its tables from the fixture's controller under the same scope name
// used in SetUp, before the wrapper owns it.
TEST_F(SerialAlphaBeta, InterruptedRequestLeavesTheBoardAtTheRoot) {
  auto owned = std::make_unique<SEARCH>();
  SEARCH& alpha_beta = *owned;
  HashtableScope scope(controller, "/serialtest#2");
  alpha_beta.RegisterHashtables(scope, 1 << 20);
  controller.AllocateAll();
  alpha_beta.FetchHashtables(scope);
  WrapperFixture f(std::move(owned));
  const ScoreWindow full{-32767, 32767};

  // The abort is raised before the request is posted. The depth-12 request therefore answers
  // interrupted, and the board must then be back at the root key with ply 0.
  f.flags->RaiseAbort();
  f.wrapper.PostFullWindowSearch(full, full, f.RootMove("a3"), 12);
  TaggedMessage answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::SEARCH_INTERRUPTED);
  DestroyPayload(answer);
  EXPECT_EQ(alpha_beta.GetState().board.Key(), f.game.CurrentBoard().Key());
  EXPECT_EQ(alpha_beta.GetState().board.ply, 0);

  // A fresh handler replaces the raised one. The earlier flags stay raised, so without this swap
  // the next request would be interrupted too.
  f.wrapper.SetInterruptHandler(
      std::make_shared<Communication_InterruptHandler_AbstractSearchAlg>());
  f.wrapper.PostFullWindowSearch(full, full, f.RootMove("Qxf7#"), 1);
  answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::STANDARD_SEARCH_FINISHED);
  EXPECT_EQ(static_cast<StandardSearchResult*>(answer.payload)->value, 32766);
  DestroyPayload(answer);
}

// The same interrupt-then-continue protocol for the minimax search, which needs no tables.
TEST(MinimaxSearchAlg, InterruptedRequestLeavesTheBoardAtTheRoot) {
  WrapperFixture f(std::make_unique<MinimaxSearchAlg>());
  const ScoreWindow window{-32767, 32767};
  f.flags->RaiseAbort();
  f.wrapper.PostFullWindowSearch(window, window, f.RootMove("a3"), 4);
  TaggedMessage answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::SEARCH_INTERRUPTED);
  DestroyPayload(answer);

  f.wrapper.SetInterruptHandler(
      std::make_shared<Communication_InterruptHandler_AbstractSearchAlg>());
  f.wrapper.PostFullWindowSearch({-32767, 32767}, window, f.RootMove("Qxf7#"), 1);
  answer = f.Answer();
  ASSERT_EQ(answer.id, ASA_TO_SD::STANDARD_SEARCH_FINISHED);
  EXPECT_EQ(static_cast<StandardSearchResult*>(answer.payload)->value, 32766);
  DestroyPayload(answer);
}

// A second controller grants 100 * 1024 = 102400 bytes, which appears as both preferred and max.
// The table test shows 256 buckets take 12288 bytes, 48 each, so 2048 buckets use 98304 bytes
// within that grant.
TEST_F(SerialAlphaBeta, TableDeclarationsAndClearing) {
  HashtableController small;
  HashtableScope scope(small, "/serialtest#3");
  SEARCH other;
  other.RegisterHashtables(scope, 100 * 1024);
  small.AllocateAll();
  other.FetchHashtables(scope);
  ASSERT_NE(other.GetTranspositionTable(), nullptr);
  EXPECT_EQ(other.GetTranspositionTable()->NumberOfBuckets(), 2048u);
  {
    // The controller's mutex is held while walking its tree of declarations.
    std::lock_guard<std::mutex> lock(small.Mutex());
    // "", "serialtest#3", "zorax#2", "search", "trans"
    const HashtableNode* node = small.Root()->children[0]->children[0]->children[0].get();
    ASSERT_EQ(node->name, "search");
    const HashtableDeclaration& d = node->children[0]->entry->declaration;
    EXPECT_EQ(d.min_bytes, 524288u);
    EXPECT_EQ(d.preferred_bytes, 102400u);
    EXPECT_EQ(d.max_bytes, 102400u);
  }

  // Contempt: an unchanged value keeps the table; the personality always clears it.
  Start("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  // A depth-3 search from the mate position fills some slots, so the checks that follow can tell
  // kept entries from cleared ones.
  search.SearchFullWindow({-32767, 32767}, {-50, 50}, game.CurrentBoard().ParseMove("Ra2"), 3,
                          line);
  const auto& table = *search.GetTranspositionTable();
  const std::uint64_t used = table.NumberOfSlots() - table.NumberOfFreeSlots();
  ASSERT_GT(used, 0u);
  search.SetContempt(0);
  EXPECT_EQ(table.NumberOfSlots() - table.NumberOfFreeSlots(), used);
  search.SetPersonality(0);
  EXPECT_EQ(table.NumberOfFreeSlots(), table.NumberOfSlots());
}

// value_is(v) builds a test that passes at s exactly when v >= s, counting each call in `tests`.
// That counter shows which cases finish without testing.
TEST(RootValueSearch, NarrowWindowsCrossedBoundsAndTheDrawScore) {
  int tests = 0;
  auto value_is = [&tests](int value) {
    return [&tests, value](int s) {
      ++tests;
      return value >= s;
    };
  };
  // A narrow window on one side of the draw score: its midpoint, no test.
  EXPECT_EQ(HomeInOnRootValue(5, 20, 12, 3, 0, value_is(7)), 12);
  EXPECT_EQ(tests, 0);
  // Close to the value, a window on one side of the draw score is answered
  // by its midpoint: within ten points.
  EXPECT_EQ(HomeInOnRootValue(-5, 10, 2, 3, 0, value_is(7)), 6);
  EXPECT_NEAR(HomeInOnRootValue(-32767, 32767, 0, 5, 0, value_is(-1234)), -1234, 10);
  EXPECT_GT(tests, 0);
  // Values at the draw score and mate scores are exact.
  tests = 0;
  EXPECT_EQ(HomeInOnRootValue(0, 0, 0, 3, 0, value_is(0)), 0);
  EXPECT_EQ(tests, 1);
  EXPECT_EQ(HomeInOnRootValue(-32767, 32767, 300, 5, 0, value_is(0)), 0);
  EXPECT_EQ(HomeInOnRootValue(-32767, 32767, 0, 5, 0, value_is(32764)), 32764);
  EXPECT_EQ(HomeInOnRootValue(-32767, 32767, 0, 5, 0, value_is(-32763)), -32763);

  // The first test reaches 0, later ones say the value is -3000: the bounds
  // cross at 0 and the newer result wins.
  int calls = 0;
  // The first call passes and every later one passes only at -3000 or below, so earlier and later
  // answers contradict each other.
  auto unstable = [&calls](int s) { return ++calls == 1 ? true : s <= -3000; };
  EXPECT_NEAR(HomeInOnRootValue(-32767, 32767, 0, 1, 0, unstable), -3000, 10);
  // A test that fails at the start of the window is a fail low.
  EXPECT_LE(HomeInOnRootValue(300, 32767, 300, 5, 0, value_is(120)), 300);
}

}  // namespace
}  // namespace serial_test
