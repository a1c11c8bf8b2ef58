// The monitor of a running search: every 125 ms, and at once when input
// arrives, it lets the user interface execute pending input, asks the time
// manager whether to stop, and caps puzzle searches at 3000 ms. A wait never
// runs past the hard limit of a normal or puzzle search, so the check that
// stops it comes on time. A stop is recorded in the driver's interrupt kind
// and then raised in the abort flag that the search nodes poll.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "search/abstract_search_alg.h"

namespace ZoraxSearch {

class Search;

// A wait of at most a given time that a wake-up ends early, and also input
// arriving on a descriptor when one is given. A wake-up while nobody waits
// ends the next wait at once; the monitor tests its flag after every wait.
class TimedWaitEvent {
 public:
  TimedWaitEvent();
  ~TimedWaitEvent();
  TimedWaitEvent(const TimedWaitEvent&) = delete;
  TimedWaitEvent& operator=(const TimedWaitEvent&) = delete;

  // Returns whether the wait ended before the deadline. Input on
  // `input_descriptor` (none when negative) ends it too; it is not read.
  bool WaitFor(int milliseconds, int input_descriptor = -1);
  void WakeOne();

 private:
  // An eventfd: readable while a wake-up is pending.
  int wake_descriptor;
};

class ShutdownHandlerThread {
 public:
  static constexpr int POLL_INTERVAL_MS = 125;
  static constexpr std::int64_t PUZZLE_TIME_CAP_MS = 3000;
  // The shortest wait, for checks after a deadline has passed.
  static constexpr int MIN_WAIT_MS = 1;

  // Creates the search's flag block, hands it to the algorithm and starts
  // the thread.
  ShutdownHandlerThread(Search& driver, AbstractSearchAlg& algorithm);
  // Joins the thread; a monitor that was not shut down is a broken invariant.
  ~ShutdownHandlerThread();
  ShutdownHandlerThread(const ShutdownHandlerThread&) = delete;
  ShutdownHandlerThread& operator=(const ShutdownHandlerThread&) = delete;

  // Sets the shutdown flag and wakes the thread.
  void Shutdown();
  bool IsShutDown() const { return (shutdown_flag.load(std::memory_order_acquire) & 1) != 0; }

 private:
  void Loop();
  // The poll interval, or less when the search's hard limit (or the puzzle
  // cap) comes sooner.
  int NextWaitMilliseconds() const;
  // One check; false once the monitor has interrupted the search.
  void Check();

  Search* driver;
  std::thread thread;
  // Bit 0: shut down. Written by the monitor or the main thread.
  std::atomic<std::uint8_t> shutdown_flag{0};
  TimedWaitEvent wake_up;
  std::shared_ptr<Communication_InterruptHandler_AbstractSearchAlg> interrupt_handler;
};

}  // namespace ZoraxSearch
