// Helpers of the play tests: a scripted search algorithm whose best move,
// expected reply and score the test chooses, the outcome of one command run,
// and the user interface's main loop on a pipe.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/user_board.h"
#include "foundation/exceptions.h"
#include "interfaces/command.h"
#include "interfaces/control_flow.h"
#include "interfaces/search_requests.h"
#include "interfaces/user_interface.h"
#include "interfaces_test_support.h"
#include "search/abstract_search_alg.h"
#include "search/messages.h"
#include "search/search_info.h"

namespace PlayTest {

// Black to play Qh4 mate.
inline const std::string BEFORE_FOOLS_MATE =
    "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2";

// Answers at once, by a script per search. The preferred move (its text on
// the searched position; the first root move when empty or not a move there)
// is the best move with the script's score, every other root move is worse;
// its principal variation holds the expected reply when one is given. With
// `hold_first_request` the first request of a search is answered only when
// the search is interrupted, so that the search ends without a best move.
class ChoosingSearchAlg : public ZoraxSearch::AbstractSearchAlg {
 public:
  struct Script {
    std::string best;
    std::string reply;
    int score = 0;
    bool hold_first_request = false;
  };

  ~ChoosingSearchAlg() override { Stop(); }

  // The script of every search from now on.
  void SetScript(const Script& value) { SetScripts({value}); }
  // One script per search, in order, counted from now; the last one stays.
  void SetScripts(const std::vector<Script>& values) {
    std::lock_guard<std::mutex> lock(mutex);
    scripts = values;
  }
  // The kinds of the searches started so far, in order.
  std::vector<ZoraxSearch::SEARCH_KIND> Kinds() {
    std::lock_guard<std::mutex> lock(mutex);
    return kinds;
  }
  // The games of the searches started so far (FEN), in order.
  std::vector<std::string> Games() {
    std::lock_guard<std::mutex> lock(mutex);
    return games;
  }

  void RegisterHashtables(HashtableScope&, std::uint64_t) override {}
  void FetchHashtables(HashtableScope&) override {}

  std::shared_ptr<ZoraxSearch::SearchInfo> StartSearch(
      const ZoraxSearch::SearchRequest& request, const UserBoard& game,
      const ZoraxSearch::RootMoveList& root_moves) override {
    Script current;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!scripts.empty()) {
        current = scripts.front();
        if (scripts.size() > 1) scripts.erase(scripts.begin());
      }
      kinds.push_back(request.type);
      games.push_back(game.GetFEN());
    }
    Answers answers;
    answers.hold_first_request = current.hold_first_request;
    answers.score = current.score;
    Move best = INVALID;
    if (current.best.empty() || game.TryParseMove(current.best, best) != 0)
      best = root_moves.empty() ? INVALID : root_moves[0].move;
    answers.variation = {best};
    if (!current.reply.empty() && best != INVALID) {
      UserBoard after = game;
      after.MakeMove(best);
      Move reply = INVALID;
      if (after.TryParseMove(current.reply, reply) == 0) answers.variation.push_back(reply);
    }
    auto channels = communication;
    thread = std::thread([this, channels, answers] { Serve(*channels, answers); });
    return std::make_shared<InterfacesTest::ScriptedSearchInfo>(request, game, root_moves);
  }

  void Stop() override {
    if (thread.joinable()) thread.join();
  }

 private:
  struct Answers {
    std::vector<Move> variation;
    int score = 0;
    bool hold_first_request = false;
  };

  void Serve(ZoraxSearch::Communication_SearchDriver_AbstractSearchAlg& channels,
             const Answers& answers) {
    using namespace ZoraxSearch;
    bool first = true;
    for (;;) {
      const TaggedMessage message = channels.to_algorithm.Receive();
      if (message.id == SD_TO_ASA::SHUTDOWN) return;
      if (message.id == SD_TO_ASA::START_FULL_WINDOW_SEARCH) {
        auto* request = static_cast<FullWindowSearchRequest*>(message.payload);
        if (first && answers.hold_first_request) {
          // Received after the monitor gave its flags to this object.
          const auto flags = GetInterruptHandler();
          while (!flags->IsAborted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          channels.to_driver.Post(ASA_TO_SD::SEARCH_INTERRUPTED,
                                  new SearchInterruptedNotice{request->request_id});
        } else if (request->move == answers.variation.front()) {
          channels.to_driver.Post(
              ASA_TO_SD::STANDARD_SEARCH_FINISHED,
              new StandardSearchResult{request->request_id, answers.score, answers.variation});
        } else {
          channels.to_driver.Post(
              ASA_TO_SD::STANDARD_SEARCH_FINISHED,
              new StandardSearchResult{request->request_id, answers.score - 10, {request->move}});
        }
        delete request;
      } else {
        auto* request = static_cast<RefutationSearchRequest*>(message.payload);
        const bool refuted = request->move != answers.variation.front();
        channels.to_driver.Post(ASA_TO_SD::REFUTATION_SEARCH_FINISHED,
                                new RefutationSearchResult{request->request_id, refuted, {}});
        delete request;
      }
      first = false;
    }
  }

  // Guards scripts, kinds and games.
  std::mutex mutex;
  std::vector<Script> scripts;
  std::vector<ZoraxSearch::SEARCH_KIND> kinds;
  std::vector<std::string> games;
  std::thread thread;
};

// How one run of a command ended: "done", "again" (returned without
// finishing), the error reply, "request <kind>", "abort" / "stop" (the
// search_aborted_exception's flag true / false) or "quit"; a control-flow
// exception thrown after the command finished adds ", done".
struct Outcome {
  std::string what;
  ZoraxSearch::SearchRequest request;
  UserBoard game;
};

inline Outcome RunCommand(ZoraxInterfaces::Command& command,
                          ZoraxInterfaces::GameContext& context) {
  Outcome outcome;
  const auto finished = [&] { return std::string(command.IsDone() ? ", done" : ""); };
  try {
    command.Execute(context);
    outcome.what = command.IsDone() ? "done" : "again";
  } catch (const ErrorCommand& error) {
    outcome.what = error.message();
  } catch (const search_request_received_exception& request) {
    outcome.what = "request " + ZoraxInterfaces::SearchKindName(request.request.type) + finished();
    outcome.request = request.request;
    outcome.game = request.game;
  } catch (const search_aborted_exception& stop) {
    outcome.what = (stop.abort ? "abort" : "stop") + finished();
  } catch (const quit_command_received_exception&) {
    outcome.what = "quit" + finished();
  }
  return outcome;
}

inline Move ParseMove(const UserBoard& game, const std::string& text) {
  Move move = INVALID;
  EXPECT_EQ(game.TryParseMove(text, move), 0) << text;
  return move;
}

// The user interface on the choosing algorithm, its main loop on a thread
// of its own with standard input from a pipe; standard output and the log
// captured.
class MainLoop {
 public:
  explicit MainLoop(std::unique_ptr<ZoraxInterfaces::BasicProtocol> protocol) {
    auto owned = std::make_unique<ChoosingSearchAlg>();
    algorithm = owned.get();
    ui = std::make_unique<ZoraxInterfaces::UserInterface>(std::move(protocol), std::move(owned),
                                                          std::vector<std::string>{});
    log = std::make_unique<InterfacesTest::LogCapture>();
    loop = std::thread([this] {
      ui->Run();
      finished = true;
    });
  }
  ~MainLoop() {
    input.Close();
    loop.join();
    if (::testing::Test::HasFailure())
      std::cerr << "standard output:\n" << out.Text() << "\nlog:\n" << log->Text() << "\n";
    ui.reset();
    log.reset();
  }
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  void Send(const std::string& text) { input.Write(text); }
  // Waits for the text on standard output.
  bool Shows(const std::string& text) {
    return InterfacesTest::WaitUntil([&] { return out.Text().find(text) != std::string::npos; });
  }
  bool Logs(const std::string& text) {
    return InterfacesTest::WaitUntil([&] { return log->Text().find(text) != std::string::npos; });
  }
  // Waits until so many searches have started.
  bool Searches(std::size_t count) {
    return InterfacesTest::WaitUntil([&] { return algorithm->Kinds().size() >= count; });
  }
  // Ends input and waits for the loop; the context may be read afterwards.
  ZoraxInterfaces::GameContext& Finish() {
    input.Close();
    EXPECT_TRUE(InterfacesTest::WaitUntil([&] { return finished.load(); }));
    return ui->Context();
  }

  InterfacesTest::StdoutCapture out;
  InterfacesTest::StdinPipe input;
  ChoosingSearchAlg* algorithm = nullptr;
  std::unique_ptr<ZoraxInterfaces::UserInterface> ui;
  std::unique_ptr<InterfacesTest::LogCapture> log;
  std::atomic<bool> finished{false};
  std::thread loop;
};

}  // namespace PlayTest
