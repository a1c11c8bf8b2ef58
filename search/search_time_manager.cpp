/*
 * Decides when a normal or puzzle search stops. Every public operation holds the mutex for its
 * whole run; the private stability checks rely on the caller already holding it. Start runs once
 * per search, then NewIteration runs before each iteration and turns the flags of the iteration
 * that just ended into a history record. ShouldStop combines the hard limit, a soft budget
 * stretched early in the search, a factor chosen by mode and the stability of the last records.
 * IsUnstable and IsStable cache their verdicts until NewIteration or ReportScore clears them.
 */
#include "search/search_time_manager.h"

namespace ZoraxSearch {

void SearchTimeManager::Start(std::int64_t max_time, std::int64_t variable_time) {
  std::lock_guard<std::mutex> lock(mutex);
  max_time_limit = max_time;
  variable_time_limit = variable_time;
  iteration_count = 0;
  flag_one = flag_two = candidate_failed = best_move_changed = false;
  history.clear();
  unstable = stable = NO_SCORE;
}

void SearchTimeManager::NewIteration() {
  std::lock_guard<std::mutex> lock(mutex);
  // The first call has no finished iteration to record, so the history starts with the second
  // call.
  if (iteration_count != 0)
    history.push_back(IterationRecord{flag_one ? 1 : flag_two ? 2 : 0, best_move_changed});
  ++iteration_count;
  previous_score = current_score;
  current_score = NO_SCORE;
  candidate_failed = best_move_changed = false;
  // The history has just grown, so any cached verdict is out of date.
  unstable = stable = NO_SCORE;
}

void SearchTimeManager::NoteNewBestMove() {
  std::lock_guard<std::mutex> lock(mutex);
  best_move_changed = true;
}

void SearchTimeManager::NoteFailedCandidate() {
  std::lock_guard<std::mutex> lock(mutex);
  candidate_failed = true;
}

void SearchTimeManager::ReportScore(int score) {
  std::lock_guard<std::mutex> lock(mutex);
  // The first score of an iteration is taken as it is; a later, higher score counts as a change of
  // best move.
  if (current_score == NO_SCORE) {
    current_score = score;
  } else if (current_score < score) {
    current_score = score;
    best_move_changed = true;
  }
  unstable = stable = NO_SCORE;
}

void SearchTimeManager::SetFlagOne() {
  std::lock_guard<std::mutex> lock(mutex);
  flag_one = true;
}

void SearchTimeManager::SetFlagTwo() {
  std::lock_guard<std::mutex> lock(mutex);
  flag_two = true;
}

void SearchTimeManager::SetReferenceValues(int score, int bound) {
  std::lock_guard<std::mutex> lock(mutex);
  reference_score = score;
  reference_bound = bound;
}

int SearchTimeManager::IterationCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return iteration_count;
}

std::int64_t SearchTimeManager::MaxTimeLimit() const {
  std::lock_guard<std::mutex> lock(mutex);
  return max_time_limit;
}

unsigned SearchTimeManager::Weight(const IterationRecord& record) {
  // Example: code 1 with a changed best move weighs 25 + 60 = 85.
  unsigned weight = record.code == 1 ? 25 : record.code == 2 ? 15 : 0;
  if (record.changed) weight += 60;
  return weight;
}

bool SearchTimeManager::IsUnstable() {
  if (unstable == NO_SCORE) {
    bool result = false;
    if (iteration_count >= 5 && history.size() >= 3) {
      const std::size_t n = history.size();
      // The newest record counts fully, the two before it a quarter and an eighth. Example: last
      // {2, unchanged} = 15, previous {0, changed} = 60 >> 2 = 15, total 30, so the search is
      // unstable. A single changed best move in the last record (60) is enough on its own.
      result =
          Weight(history[n - 1]) + (Weight(history[n - 2]) >> 2) + (Weight(history[n - 3]) >> 3) >=
          30;
    }
    unstable = result ? 1 : 0;
  }
  return unstable != 0;
}

bool SearchTimeManager::IsStable() {
  if (stable == NO_SCORE) {
    bool result = false;
    if (iteration_count >= 5 && history.size() >= 2) {
      const IterationRecord& last = history[history.size() - 1];
      const IterationRecord& before = history[history.size() - 2];
      // Stable means neither flag nor a best-move change in either of the last two records.
      result = last.code == 0 && !last.changed && before.code == 0 && !before.changed;
    }
    stable = result ? 1 : 0;
  }
  return stable != 0;
}

bool SearchTimeManager::ShouldStop(std::int64_t elapsed, Mode mode, int kind) {
  std::lock_guard<std::mutex> lock(mutex);
  // 1. Nothing stops the first iteration.
  if (iteration_count == 1) return false;
  // 2. The hard limit.
  if (max_time_limit != 0 && elapsed >= max_time_limit) return true;
  // 3. No soft budget.
  if (variable_time_limit == 0) return false;
  // 4.
  const bool is_unstable = IsUnstable();
  // 5. Early in the search the budget stretches.
  float t = static_cast<float>(variable_time_limit);
  // Example with a 1000 ms budget: at 1000 ms elapsed t is 4500, at 2000 ms it is 2500, and from
  // 2700 ms on it stays 1000.
  if (elapsed < 1500)
    t *= 4.5f;
  else if (elapsed < 2700)
    t *= 2.5f;
  // 6. By mode.
  float f = t;
  switch (mode) {
    case Mode::MONITOR:
      f = t * 2.4f;
      // NO_SCORE lies above every real score, so a missing current score never counts as a drop.
      // Example: previous 100, current 40, a drop of 60, doubles f.
      if (previous_score > current_score) {
        const int drop = previous_score - current_score;
        if (drop >= 256 && reference_bound < 0)
          f *= 8.0f;
        else if (drop > 100)
          f *= 3.0f;
        else if (drop > 25)
          f *= 2.0f;
      }
      break;
    case Mode::ITERATION_END:
      // Together with the ×1.85 below, an unstable iteration end allows t × 2.22, and a stable one
      // t × 0.85.
      f = is_unstable ? t * 1.2f : t * 0.85f;
      break;
    case Mode::GENERAL:
      f = t * 1.2f;
      if (current_score == NO_SCORE && kind == 2) {
        const int diff = reference_score - previous_score;
        if (reference_score > 0 && diff >= -304)
          f *= 0.8f;
        else if (diff > -100)
          f *= 0.9f;
      } else if (current_score == NO_SCORE && kind == 1) {
        const int d = previous_score - reference_bound;
        if (d > 255 && reference_bound < 0)
          f *= 8.0f;
        else if (d > 100)
          f *= 3.0f;
        else
          f *= 2.0f;
      } else if (current_score != NO_SCORE && kind == 2 && reference_score > previous_score) {
        const int diff = reference_score - current_score;
        if (reference_score > 0 && diff >= -304)
          f *= 0.8f;
        else if (diff > -100)
          f *= 0.9f;
      }
      break;
  }
  // 7.-9.
  if (is_unstable) f *= 1.85f;
  if (candidate_failed) f *= 1.75f;
  if (elapsed >= 3000 && IsStable()) f *= 0.75f;
  // 10.
  return static_cast<std::int64_t>(f) <= elapsed;
}

}  // namespace ZoraxSearch
