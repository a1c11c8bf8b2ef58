#include "search/shutdown_handler_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "foundation/os_dependent.h"
#include "search/search.h"
#include "search/search_info.h"

namespace ZoraxSearch {

TimedWaitEvent::TimedWaitEvent() : wake_descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  CHECKED_ASSERT(wake_descriptor >= 0, "no event descriptor for the search monitor");
}

TimedWaitEvent::~TimedWaitEvent() {
  close(wake_descriptor);
}

bool TimedWaitEvent::WaitFor(int milliseconds, int input_descriptor) {
  pollfd events[2] = {{wake_descriptor, POLLIN, 0}, {input_descriptor, POLLIN, 0}};
  const int ready = poll(events, input_descriptor >= 0 ? 2 : 1, std::max(milliseconds, 0));
  if (ready <= 0) return false;
  // Takes the pending wake-ups (the counter goes back to 0).
  std::uint64_t wake_ups = 0;
  if ((events[0].revents & POLLIN) != 0 && read(wake_descriptor, &wake_ups, sizeof wake_ups) < 0)
    wake_ups = 0;
  return true;
}

void TimedWaitEvent::WakeOne() {
  const std::uint64_t one = 1;
  if (write(wake_descriptor, &one, sizeof one) < 0) {
    // The counter is full of pending wake-ups already.
  }
}

ShutdownHandlerThread::ShutdownHandlerThread(Search& driver, AbstractSearchAlg& algorithm)
    : driver(&driver),
      interrupt_handler(std::make_shared<Communication_InterruptHandler_AbstractSearchAlg>()) {
  algorithm.SetInterruptHandler(interrupt_handler);
  thread = std::thread([this] { Loop(); });
}

ShutdownHandlerThread::~ShutdownHandlerThread() {
  CHECKED_ASSERT(IsShutDown() == true,
                 "ShutdownHandlerThread has not been called. If this situation arises often, we "
                 "have to explicitly call the ShutdownHandlerThread to avoid deadlocks");
  if (thread.joinable()) thread.join();
}

void ShutdownHandlerThread::Shutdown() {
  shutdown_flag.store(1, std::memory_order_release);
  wake_up.WakeOne();
}

void ShutdownHandlerThread::Loop() {
  while (!IsShutDown()) {
    // A driver that has not started a search has no client to read from.
    SearchClient* client = driver->GetClient();
    wake_up.WaitFor(NextWaitMilliseconds(), client != nullptr ? client->InputDescriptor() : -1);
    Check();
  }
}

int ShutdownHandlerThread::NextWaitMilliseconds() const {
  std::shared_ptr<SearchInfo> info = driver->GetSearchInfo();
  // A driver that has not started a search yet has nothing to time.
  if (!info) return POLL_INTERVAL_MS;
  const SEARCH_KIND kind = info->GetRequest().type;
  // Analysis and pondering have no deadline.
  if (kind != SEARCH_KIND::normal && kind != SEARCH_KIND::puzzle) return POLL_INTERVAL_MS;
  std::int64_t deadline = driver->GetTimeManager().MaxTimeLimit();
  if (kind == SEARCH_KIND::puzzle) {
    // The cap stops a puzzle search once more than its time has passed.
    const std::int64_t cap = PUZZLE_TIME_CAP_MS + 1;
    deadline = deadline == 0 ? cap : std::min(deadline, cap);
  }
  if (deadline == 0) return POLL_INTERVAL_MS;
  // Past the deadline (the first iteration is never stopped) the checks
  // come quickly until the search can be stopped.
  const std::int64_t left = deadline - info->GetElapsedMilliseconds();
  return static_cast<int>(std::clamp<std::int64_t>(left, MIN_WAIT_MS, POLL_INTERVAL_MS));
}

void ShutdownHandlerThread::Check() {
  std::shared_ptr<SearchInfo> info = driver->GetSearchInfo();
  if (!info) return;
  const std::int64_t elapsed = info->GetElapsedMilliseconds();
  try {
    const SEARCH_KIND kind = info->GetRequest().type;
    if (kind == SEARCH_KIND::puzzle) {
      // Puzzle searches execute no input; what arrives is only taken in,
      // so that each line keeps the moment it came.
      driver->GetClient()->BufferInput();
      if (elapsed > PUZZLE_TIME_CAP_MS) throw search_aborted_exception{false};
    } else {
      driver->GetClient()->PollInput();
    }
    // A ponder hit may have turned the search into a normal one meanwhile.
    const SEARCH_KIND current_kind = driver->GetSearchInfo()->GetRequest().type;
    if (current_kind == SEARCH_KIND::normal || current_kind == SEARCH_KIND::puzzle) {
      if (driver->GetTimeManager().ShouldStop(elapsed, SearchTimeManager::Mode::MONITOR))
        throw search_aborted_exception{false};
    }
  } catch (const search_aborted_exception& stop) {
    // The kind first: the driver finds it set when it learns of the stop.
    driver->SetInterruptKind(stop.abort ? Search::ABORTED : Search::STOPPED);
    interrupt_handler->RaiseAbort();
    Shutdown();
  }
}

}  // namespace ZoraxSearch
