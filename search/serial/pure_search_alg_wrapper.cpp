/*
 * Adapts a synchronous PureSearchAlg to the driver's message channels. Each search gets a
 * RequestHandlerThread whose Run loop receives requests, owns their payloads and calls
 * TestRefutation or SearchFullWindow. It then posts the result, and turns exceptions into
 * interruption or failure messages so the loop continues. The thread starts in its constructor;
 * wrapper and channels are declared before it, so they are initialised first. Run returns only on
 * SHUTDOWN, so a join completes only after that message arrives.
 */
#include "search/serial/pure_search_alg_wrapper.h"

#include <exception>
#include <string>
#include <utility>

#include "foundation/os_dependent.h"
#include "search/search_info.h"

namespace ZoraxSearch {

// --- RequestHandlerThread ---

PureSearchAlgWrapper::RequestHandlerThread::RequestHandlerThread(
    PureSearchAlgWrapper& owner,
    std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> search_channels)
    : wrapper(&owner), channels(std::move(search_channels)), thread([this] { Run(); }) {}

PureSearchAlgWrapper::RequestHandlerThread::~RequestHandlerThread() {
  if (thread.joinable()) thread.join();
}

void PureSearchAlgWrapper::RequestHandlerThread::PostShutdown() {
  channels->to_algorithm.Post<void>(SD_TO_ASA::SHUTDOWN, nullptr);
}

void PureSearchAlgWrapper::RequestHandlerThread::Run() {
  PureSearchAlg& algorithm = wrapper->GetAlgorithm();
  // One principal variation for the whole loop, emptied before each request.
  std::vector<Move> principal_variation;
  for (;;) {
    // 1.
    const TaggedMessage message = channels->to_algorithm.Receive();
    // 3.
    if (message.id == SD_TO_ASA::SHUTDOWN) return;
    CHECKED_ASSERT(message.id == SD_TO_ASA::START_FULL_WINDOW_SEARCH ||
                       message.id == SD_TO_ASA::START_REFUTATION_SEARCH,
                   "unexpected request id");
    // Emptied so each result carries only the line of its own request.
    principal_variation.clear();
    std::uint32_t request_id = 0;
    try {
      // Each branch wraps the payload in a unique_ptr, so the request is freed on every exit,
      // exceptions included.
      if (message.id == SD_TO_ASA::START_REFUTATION_SEARCH) {
        // 2.
        std::unique_ptr<RefutationSearchRequest> request(
            static_cast<RefutationSearchRequest*>(message.payload));
        request_id = request->request_id;
        const bool refuted = algorithm.TestRefutation(request->score, request->move, request->depth,
                                                      principal_variation);
        channels->to_driver.Post(
            ASA_TO_SD::REFUTATION_SEARCH_FINISHED,
            new RefutationSearchResult{request_id, refuted, principal_variation});
      } else {
        // 4.
        std::unique_ptr<FullWindowSearchRequest> request(
            static_cast<FullWindowSearchRequest*>(message.payload));
        request_id = request->request_id;
        const std::int32_t value =
            algorithm.SearchFullWindow(request->window, request->aspiration_window, request->move,
                                       request->depth, principal_variation);
        channels->to_driver.Post(ASA_TO_SD::STANDARD_SEARCH_FINISHED,
                                 new StandardSearchResult{request_id, value, principal_variation});
      }
    } catch (const PureSearchAlg::SearchInterrupted&) {
      // 5.
      channels->to_driver.Post(ASA_TO_SD::SEARCH_INTERRUPTED,
                               new SearchInterruptedNotice{request_id});
    } catch (const std::exception& error) {
      // Any other failure answers the request instead of ending the process.
      channels->to_driver.Post(ASA_TO_SD::SEARCH_FAILED,
                               new SearchFailedNotice{request_id, error.what()});
    } catch (...) {
      channels->to_driver.Post(ASA_TO_SD::SEARCH_FAILED,
                               new SearchFailedNotice{request_id, "unknown error"});
    }
  }
}

// --- PureSearchAlgWrapper ---

PureSearchAlgWrapper::PureSearchAlgWrapper(std::unique_ptr<PureSearchAlg> owned)
    : algorithm(std::move(owned)) {
  // Lets the algorithm's GetContempt, IsAbortRequested and PostToDriver reach this wrapper's
  // driver services.
  algorithm->SetWrapper(this);
}

PureSearchAlgWrapper::~PureSearchAlgWrapper() {
  // The request thread must not outlive the algorithm it calls.
  if (request_handler) {
    // Posting SHUTDOWN first lets the join inside reset return.
    request_handler->PostShutdown();
    request_handler.reset();
  }
  // Members are destroyed in reverse declaration order, which would destroy algorithm before
  // request_handler; the explicit resets join the thread before the algorithm goes.
  algorithm.reset();
}

void PureSearchAlgWrapper::RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) {
  algorithm->RegisterHashtables(scope, budget_bytes);
}

void PureSearchAlgWrapper::FetchHashtables(HashtableScope& scope) {
  algorithm->FetchHashtables(scope);
}

std::shared_ptr<SearchInfo> PureSearchAlgWrapper::StartSearch(const SearchRequest& request,
                                                              const UserBoard& game,
                                                              const RootMoveList& root_moves) {
  if (request_handler) {
    // A thread left from an earlier search: end it before replacing it.
    request_handler->PostShutdown();
    // Stop joins the old thread, which returns once it receives the SHUTDOWN just posted.
    Stop();
  }
  // The new thread serves the channels held in communication at this call.
  request_handler = std::make_unique<RequestHandlerThread>(*this, communication);
  return algorithm->StartSearch(request, game, root_moves);
}

void PureSearchAlgWrapper::Stop() {
  // Moving the thread out leaves request_handler empty during the join, and the join waits until a
  // SHUTDOWN reaches the thread's channels.
  std::unique_ptr<RequestHandlerThread> thread = std::move(request_handler);
  thread.reset();
}

void PureSearchAlgWrapper::SetContempt(std::int16_t contempt) {
  algorithm->SetContempt(contempt);
}

void PureSearchAlgWrapper::SetPersonality(std::int16_t personality) {
  algorithm->SetPersonality(personality);
}

int PureSearchAlgWrapper::GetTestValueMargin() {
  // The wrapper's interface takes no arguments, so the algorithm is asked with test value and
  // depth 0.
  return algorithm->GetTestValueMargin(0, 0);
}

}  // namespace ZoraxSearch
