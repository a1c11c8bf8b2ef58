// The time manager's thresholds as tables of cases.
#include <gtest/gtest.h>

#include "search/search_time_manager.h"

namespace {

using ZoraxSearch::SearchTimeManager;
using Mode = SearchTimeManager::Mode;

struct Scenario {
  std::int64_t hard;
  std::int64_t soft;
  // One entry per finished iteration: whether its best move changed. The
  // current iteration comes after them.
  std::vector<bool> finished;
  bool candidate_failed;
  Mode mode;
  std::int64_t elapsed;
  bool stop;
  const char* what;
};

void Prepare(SearchTimeManager& manager, const Scenario& s) {
  manager.Start(s.hard, s.soft);
  for (bool changed : s.finished) {
    manager.NewIteration();
    if (changed) manager.NoteNewBestMove();
  }
  manager.NewIteration();
  if (s.candidate_failed) manager.NoteFailedCandidate();
}

TEST(SearchTimeManager, Thresholds) {
  const std::vector<bool> one = {false};
  const std::vector<bool> three = {false, false, false};
  const std::vector<bool> four_quiet = {false, false, false, false};
  const std::vector<bool> four_last_changed = {false, false, false, true};
  const std::vector<bool> four_earlier_changed = {false, false, true, false};
  const Scenario cases[] = {
      {1000, 1000, {}, false, Mode::MONITOR, 100000, false, "first iteration, monitor"},
      {1000, 1000, {}, true, Mode::ITERATION_END, 100000, false, "first iteration, end"},
      {500, 0, one, false, Mode::MONITOR, 499, false, "below the hard limit"},
      {500, 0, one, false, Mode::MONITOR, 500, true, "at the hard limit"},
      {0, 0, one, false, Mode::MONITOR, 1000000000, false, "no limits"},
      {0, 0, one, false, Mode::ITERATION_END, 1000000000, false, "no limits, end"},
      // V = 1000: monitor thresholds 10800 below 1500 ms, 6000 below 2700, 2400 after.
      {0, 1000, one, false, Mode::MONITOR, 1499, false, "monitor at 1499"},
      {0, 1000, one, false, Mode::MONITOR, 2000, false, "monitor at 2000"},
      {0, 1000, one, false, Mode::MONITOR, 2700, true, "monitor at 2700"},
      {0, 1000, one, false, Mode::MONITOR, 2699, false, "monitor 6000 at 2699"},
      // Threshold compared after truncation: 1000 x 2.4 stops at 2400.
      {0, 1000, one, false, Mode::MONITOR, 2400, false, "2400 is below 2700: x2.5"},
      {0, 1000, three, false, Mode::ITERATION_END, 900, false, "end, 3825 at 900"},
      {0, 1000, three, false, Mode::ITERATION_END, 1499, false, "end, 3825 at 1499"},
      {0, 1000, three, false, Mode::ITERATION_END, 2699, true, "end, 2125 at 2699"},
      {0, 1000, three, false, Mode::ITERATION_END, 2700, true, "end, 850 at 2700"},
      // A failed candidate raises every threshold by 1.75.
      {0, 1000, one, true, Mode::MONITOR, 2700, false, "failed candidate: 4200"},
      {0, 1000, one, true, Mode::MONITOR, 4199, false, "failed candidate: 4200 at 4199"},
      {0, 1000, one, true, Mode::MONITOR, 4200, true, "failed candidate: 4200 at 4200"},
      // Unstable from the fifth iteration when the last one changed its move.
      {0, 1000, four_last_changed, false, Mode::MONITOR, 4439, false, "unstable: 4440"},
      {0, 1000, four_last_changed, false, Mode::MONITOR, 4440, true, "unstable: 4440 at 4440"},
      {0, 1000, four_last_changed, false, Mode::ITERATION_END, 2000, false, "unstable end: 5550"},
      {0, 2000, four_last_changed, false, Mode::ITERATION_END, 4000, false, "unstable end: 4440"},
      {0, 2000, four_last_changed, false, Mode::ITERATION_END, 4440, true, "unstable end at 4440"},
      {0, 2000, four_quiet, false, Mode::ITERATION_END, 4000, true, "quiet end: 1275"},
      // A change two iterations ago weighs 15: neither unstable nor stable.
      {0, 1000, four_earlier_changed, false, Mode::MONITOR, 2700, true, "weight 15"},
      {0, 2000, four_earlier_changed, false, Mode::MONITOR, 3600, false, "not stable"},
      // Stable from the fifth iteration, asked at 3000 ms or later: x0.75.
      {0, 2000, four_quiet, false, Mode::MONITOR, 3599, false, "stable: 3600 at 3599"},
      {0, 2000, four_quiet, false, Mode::MONITOR, 3600, true, "stable: 3600"},
      {0, 2000, three, false, Mode::MONITOR, 3600, false, "fourth iteration: 4800"},
  };
  for (const Scenario& s : cases) {
    SearchTimeManager manager;
    Prepare(manager, s);
    EXPECT_EQ(manager.ShouldStop(s.elapsed, s.mode), s.stop) << s.what;
  }
}

TEST(SearchTimeManager, NewIterationClearsTheCandidateFlag) {
  SearchTimeManager manager;
  manager.Start(0, 1000);
  manager.NewIteration();
  manager.NewIteration();
  manager.NoteFailedCandidate();
  EXPECT_FALSE(manager.ShouldStop(4000, Mode::MONITOR));
  manager.NewIteration();
  EXPECT_TRUE(manager.ShouldStop(4000, Mode::MONITOR));
}

TEST(SearchTimeManager, StartForgetsTheHistory) {
  SearchTimeManager manager;
  manager.Start(0, 1000);
  for (int i = 0; i < 6; ++i) {
    manager.NewIteration();
    manager.NoteNewBestMove();
  }
  EXPECT_FALSE(manager.ShouldStop(4439, Mode::MONITOR));  // unstable
  manager.Start(0, 1000);
  manager.NewIteration();
  EXPECT_FALSE(manager.ShouldStop(100000, Mode::MONITOR));  // first iteration again
  manager.NewIteration();
  EXPECT_TRUE(manager.ShouldStop(2400, Mode::MONITOR) == false);
  EXPECT_TRUE(manager.ShouldStop(2700, Mode::MONITOR));
}

TEST(SearchTimeManager, ScoreDropsAndGeneralMode) {
  // Scores reported in one iteration become the previous score of the next.
  SearchTimeManager manager;
  manager.Start(0, 1000);
  manager.NewIteration();
  manager.ReportScore(300);
  manager.NewIteration();
  manager.ReportScore(150);  // a drop of 150: monitor threshold x3
  EXPECT_FALSE(manager.ShouldStop(7199, Mode::MONITOR));
  EXPECT_TRUE(manager.ShouldStop(7200, Mode::MONITOR));
  // A drop of 256 or more with a negative reference bound: x8.
  SearchTimeManager deep;
  deep.Start(0, 1000);
  deep.NewIteration();
  deep.ReportScore(400);
  deep.NewIteration();
  deep.ReportScore(100);
  deep.SetReferenceValues(0, -1);
  EXPECT_FALSE(deep.ShouldStop(19199, Mode::MONITOR));
  EXPECT_TRUE(deep.ShouldStop(19200, Mode::MONITOR));
  // General mode, kind 1, no score in this iteration: x8 when the previous
  // score lies more than 255 above a negative bound.
  SearchTimeManager general;
  general.Start(0, 1000);
  general.NewIteration();
  general.ReportScore(100);
  general.NewIteration();
  general.SetReferenceValues(0, -200);
  EXPECT_FALSE(general.ShouldStop(9599, Mode::GENERAL, 1));
  EXPECT_TRUE(general.ShouldStop(9600, Mode::GENERAL, 1));
  // Kind 2: x0.8 with a positive reference score not far below the previous one.
  general.SetReferenceValues(50, 0);
  EXPECT_TRUE(general.ShouldStop(960, Mode::GENERAL, 2) == false);
  EXPECT_TRUE(general.ShouldStop(2700, Mode::GENERAL, 2));
}

}  // namespace
