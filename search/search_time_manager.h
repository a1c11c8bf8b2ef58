// Decides when a normal or puzzle search stops: the request's two limits,
// the iteration count and how stable the finished iterations were.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace ZoraxSearch {

class SearchTimeManager {
 public:
  enum class Mode {
    MONITOR,        // the monitor thread's periodic check
    ITERATION_END,  // the driver's check after an iteration of a normal search
    GENERAL         // rules by search kind; no caller in this engine
  };

  // 32867 lies above every score and means "no score".
  static constexpr int NO_SCORE = 32867;

  // Prepares a search: both limits, iteration count 0, flags clear, history
  // empty; the scores keep their values.
  void Start(std::int64_t max_time_limit, std::int64_t variable_time_limit);
  // Closes the record of the iteration that ended and starts the next.
  void NewIteration();
  void NoteNewBestMove();
  void NoteFailedCandidate();
  bool ShouldStop(std::int64_t elapsed, Mode mode, int kind = 0);

  // Inputs that no part of this engine sets; they feed the rules above.
  void ReportScore(int score);
  void SetFlagOne();
  void SetFlagTwo();
  void SetReferenceValues(int score, int bound);

  int IterationCount() const;
  // The hard limit of the running search in milliseconds, 0 for none. The
  // monitor reads it to wake up when the limit is reached.
  std::int64_t MaxTimeLimit() const;

 private:
  struct IterationRecord {
    std::int32_t code;
    bool changed;
  };

  static unsigned Weight(const IterationRecord& record);
  bool IsUnstable();
  bool IsStable();

  // Held for the whole of every operation; taken alone.
  mutable std::mutex mutex;
  std::int64_t max_time_limit = 0;
  std::int64_t variable_time_limit = 0;
  int previous_score = NO_SCORE;
  int current_score = NO_SCORE;
  int iteration_count = 0;
  bool flag_one = false;
  bool flag_two = false;
  bool candidate_failed = false;
  bool best_move_changed = false;
  std::vector<IterationRecord> history;
  int reference_score = 0;
  int reference_bound = 0;
  int unstable = NO_SCORE;
  int stable = NO_SCORE;
};

}  // namespace ZoraxSearch
