// Runs a PureSearchAlg behind the search driver's message interface: one
// request-handler thread per search takes the driver's requests, calls the
// algorithm and posts its answers.
//
// Threads: the driver's thread calls every operation; the request-handler
// thread runs the algorithm's searches. No mutex: StartSearch and Stop come
// from the driver's thread only, the setters between searches, and the
// thread is joined before the algorithm is destroyed.
#pragma once

#include <memory>
#include <thread>

#include "search/abstract_search_alg.h"
#include "search/serial/pure_search_alg.h"

namespace ZoraxSearch {

class PureSearchAlgWrapper : public AbstractSearchAlg {
 public:
  class RequestHandlerThread {
   public:
    RequestHandlerThread(PureSearchAlgWrapper& wrapper,
                         std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels);
    // Joins the thread.
    ~RequestHandlerThread();
    // Posts SD_TO_ASA::SHUTDOWN on this thread's own channels, so that a
    // thread the driver did not shut down ends before it is joined.
    void PostShutdown();
    RequestHandlerThread(const RequestHandlerThread&) = delete;
    RequestHandlerThread& operator=(const RequestHandlerThread&) = delete;

   private:
    void Run();

    PureSearchAlgWrapper* wrapper;
    // The channels of the search this thread serves.
    std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels;
    std::thread thread;
  };

  // Takes the algorithm over and points its back pointer here.
  explicit PureSearchAlgWrapper(std::unique_ptr<PureSearchAlg> algorithm);
  // Ends and joins a request thread still running, then destroys the algorithm.
  ~PureSearchAlgWrapper() override;

  void RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) override;
  void FetchHashtables(HashtableScope& scope) override;
  // Starts a new request thread (an earlier one is joined first), then
  // returns the algorithm's StartSearch.
  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override;
  // Joins the request thread.
  void Stop() override;
  // The serial algorithms run on one thread: SetNumberOfCores is the base's.
  void SetContempt(std::int16_t contempt) override;
  void SetPersonality(std::int16_t personality) override;
  int GetTestValueMargin() override;

  PureSearchAlg& GetAlgorithm() { return *algorithm; }

 private:
  std::unique_ptr<RequestHandlerThread> request_handler;
  std::unique_ptr<PureSearchAlg> algorithm;
};

}  // namespace ZoraxSearch
