// The first search of a process against the same search run second.
//   bench_first_search [cores] [repetitions] [idle milliseconds] [FEN]
// For depths 10 and 11, each repetition is a fresh process that makes the
// engine's tables as the program does at start-up (the 256 MiB budget),
// waits the idle time (a front end's handshake; 0 searches at once), then
// searches the position with the given cores (0: all), clears the tables
// and searches it again. Prints both times of every repetition and the
// medians, with the page faults and processor time of each search (figures
// that a busy machine disturbs less than the times).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/user_board.h"
#include "foundation/hashtable_controller.h"
#include "foundation/text_constants.h"
#include "quiet_search_client.h"
#include "search/abstract_search_alg.h"
#include "search/search.h"
#include "search/search_info.h"

namespace {

using namespace ZoraxSearch;
using Clock = std::chrono::steady_clock;

const char* const MIDDLE_GAME =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";
constexpr std::uint64_t START_UP_BUDGET = 268435456;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Minor page faults and processor seconds of the process so far.
struct Usage {
  double faults = 0;
  double cpu_seconds = 0;

  static Usage Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return Usage{static_cast<double>(usage.ru_minflt),
                 seconds(usage.ru_utime) + seconds(usage.ru_stime)};
  }
};

// The figures of one fresh process.
enum Figure {
  START_UP,
  FIRST,
  SECOND,
  FIRST_FAULTS,
  SECOND_FAULTS,
  FIRST_CPU,
  SECOND_CPU,
  FIGURES
};

// One fresh process: prints its FIGURES.
int Child(int depth, int cores, int idle_ms, const char* fen) {
  const Clock::time_point begin = Clock::now();
  HashtableController& controller = GetHashtableController();
  HashtableScope scope(controller, ZoraxTexts::ENGINE_HASHTABLE_SCOPE);
  Search search(CreateDefaultSearchAlgorithm());
  search.RegisterHashtables(scope, START_UP_BUDGET);
  controller.AllocateAll();
  search.FetchHashtables(scope);
  search.SetNumberOfCores(static_cast<std::int16_t>(cores));
  const double start_up = SecondsSince(begin);
  std::this_thread::sleep_for(std::chrono::milliseconds(idle_ms));

  SearchRequest request;
  request.max_depth = static_cast<std::int16_t>(depth);
  double figures[FIGURES] = {start_up};
  for (int run = 0; run < 2; ++run) {
    if (run == 1) {
      for (const std::string* path :
           {&ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_PATH, &ZoraxTexts::PAWN_CACHE_PATH,
            &ZoraxTexts::EVALUATION_CACHE_PATH})
        if (auto table = controller.GetExisting(scope.FullPath(*path))) table->Clear();
    }
    BenchSupport::QuietClient client;
    const Usage before = Usage::Now();
    const Clock::time_point start = Clock::now();
    search.StartSearch(request, UserBoard(fen), &client);
    figures[FIRST + run] = SecondsSince(start);
    const Usage after = Usage::Now();
    figures[FIRST_FAULTS + run] = after.faults - before.faults;
    figures[FIRST_CPU + run] = after.cpu_seconds - before.cpu_seconds;
  }
  for (double figure : figures) std::printf("%.6f ", figure);
  std::printf("\n");
  return 0;
}

// Runs this program as a child for one depth; false when it failed.
bool RunChild(const char* self, int depth, int cores, int idle_ms, const char* fen,
              double figures[FIGURES]) {
  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const std::string d = std::to_string(depth), c = std::to_string(cores),
                      i = std::to_string(idle_ms);
    execl(self, self, "--child", d.c_str(), c.c_str(), i.c_str(), fen, nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char chunk[256];
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  const char* next = text.c_str();
  for (int f = 0; f < FIGURES; ++f) {
    char* end = nullptr;
    figures[f] = std::strtod(next, &end);
    if (end == next) return false;
    next = end;
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--child" && argc > 5)
    return Child(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  const int cores = argc > 1 ? std::atoi(argv[1]) : 0;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const int idle_ms = argc > 3 ? std::atoi(argv[3]) : 0;
  const char* fen = argc > 4 ? argv[4] : MIDDLE_GAME;
  std::printf("%s\ncores %d (0: all), %d processes per depth, %d ms idle before the first search\n",
              fen, cores, repetitions, idle_ms);
  for (int depth : {10, 11}) {
    std::vector<double> runs[FIGURES];
    for (int r = 0; r < repetitions; ++r) {
      double figures[FIGURES];
      if (!RunChild("/proc/self/exe", depth, cores, idle_ms, fen, figures)) {
        std::printf("depth %d: the child process failed\n", depth);
        return 1;
      }
      for (int f = 0; f < FIGURES; ++f) runs[f].push_back(figures[f]);
      std::printf(
          "  depth %d: tables made in %.1f ms; first search %.3f s, %.0f page faults, "
          "%.2f s cpu; second %.3f s, %.0f page faults, %.2f s cpu\n",
          depth, figures[START_UP] * 1000, figures[FIRST], figures[FIRST_FAULTS],
          figures[FIRST_CPU], figures[SECOND], figures[SECOND_FAULTS], figures[SECOND_CPU]);
    }
    double m[FIGURES];
    for (int f = 0; f < FIGURES; ++f) m[f] = Median(runs[f]);
    std::printf(
        "depth %d medians: tables made in %.1f ms; first search %.3f s, %.0f page faults, "
        "%.2f s cpu; second %.3f s, %.0f page faults, %.2f s cpu; first / second %.2f\n",
        depth, m[START_UP] * 1000, m[FIRST], m[FIRST_FAULTS], m[FIRST_CPU], m[SECOND],
        m[SECOND_FAULTS], m[SECOND_CPU], m[FIRST] / m[SECOND]);
  }
  return 0;
}
