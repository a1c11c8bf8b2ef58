// A game against the real zorax program with pondering on, the test as a
// front end that keeps the engine's clock as xboard does with the feature
// "time=0": each engine move is charged from writing the opponent's move to
// reading the engine's "move" line. The opponent's moves, predicted and
// unpredicted ones, are sent while the engine ponders. The engine's own
// clock, read from its log through "otim" (which sets only the opponent's
// clock), must stay within 100 ms of the front end's, and no move may take
// longer than the time left. The game takes a good minute and its timing
// suffers from other work on the machine, so it runs alone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "board/user_board.h"
#include "tests/interfaces/engine_process.h"
#include "tests/interfaces/interfaces_test_support.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;
using InterfacesTest::WaitUntil;

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t Milliseconds(Clock::duration duration) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// The text of the n-th "move" line of an engine's output and the offset of
// its line; nullopt while there is none.
std::optional<std::pair<std::string, std::size_t>> NthMove(const std::string& out, int n) {
  int count = 0;
  std::size_t line = 0;
  for (std::size_t end = out.find('\n'); end != std::string::npos;
       line = end + 1, end = out.find('\n', line)) {
    if (out.compare(line, 5, "move ") == 0 && ++count == n)
      return std::make_pair(out.substr(line + 5, end - line - 5), line);
  }
  return std::nullopt;
}

// A second copy of the program, told each position, that answers at a fixed
// depth: the opponent's moves when it does not play the expected one.
class Opponent {
 public:
  Opponent(const std::string& program, const std::string& directory) : engine(program, directory) {
    engine.Send("xboard\nprotover 2\ncores 1\n");
  }
  ~Opponent() { engine.Send("quit\n"); }

  Move Choose(const UserBoard& game, int depth) {
    engine.Send("force\nsetboard " + game.GetFEN() + "\nsd " + std::to_string(depth) + "\ngo\n");
    std::optional<std::pair<std::string, std::size_t>> answer;
    WaitUntil([&] { return (answer = NthMove(engine.Output(), moves + 1)).has_value(); });
    ++moves;
    Move move = INVALID;
    EXPECT_TRUE(answer && game.TryParseMove(answer->first, move) == 0) << engine.Output();
    return move;
  }

 private:
  EngineProcess engine;
  int moves = 0;
};

struct Figures {
  int engine_moves = 0;
  int hits = 0;
  int misses = 0;
  // The largest difference between the engine's clock and the front end's.
  std::int64_t largest_difference = 0;
  // The least time the front end's clock of the engine held after a move.
  std::int64_t least_left = 0;
  // The game ended (mate, draw or resignation) before the period did.
  bool ended_early = false;
};

class ClockKeepingFrontEnd {
 public:
  static constexpr int MOVES = 40;
  static constexpr std::int64_t PERIOD_MS = 60000;
  static constexpr int DEPTH = 7;

  ClockKeepingFrontEnd(const std::string& program, const TempDirectory& directory, unsigned seed)
      : directory(directory),
        engine(program, directory.Path()),
        opponent(program, directory.Path()) {
    random.seed(seed);
    engine.Send("xboard\nprotover 2\nlogfile clock.log\n");
    EXPECT_TRUE(engine.WaitForOutput("feature done=1\n"));
    // One search thread, as in the matches; 40 moves in one minute.
    engine.Send("new\nhard\ncores 1\nlevel 40 1 0\n");
    Ping();
    engine_left = PERIOD_MS;
    figures.least_left = engine_left;
  }

  // Plays White until the engine has made the moves of the period or the
  // game ends; every engine move is charged and both clocks compared.
  Figures Play() {
    Send(opponent.Choose(game, DEPTH));
    while (figures.engine_moves < MOVES) {
      // 1. The engine's move, charged from the opponent's move on.
      const std::optional<std::string> move = WaitForEngineMove(figures.engine_moves + 1);
      if (!move) {
        ADD_FAILURE() << "no move " << figures.engine_moves + 1 << "\n" << engine.Output();
        break;
      }
      ++figures.engine_moves;
      engine_left -= Milliseconds(received - sent);
      figures.least_left = std::min(figures.least_left, engine_left);
      if (figures.engine_moves == MOVES) engine_left += PERIOD_MS;
      Move made = INVALID;
      if (game.TryParseMove(*move, made) != 0) {
        ADD_FAILURE() << "illegal engine move " << *move << " in " << game.GetFEN();
        break;
      }
      game.MakeMove(made);
      if (game.IsGameOver() || engine.Output().find("resign") != std::string::npos) {
        figures.ended_early = figures.engine_moves < MOVES;
        break;
      }
      // 2. The engine ponders; its clock stands still until the reply.
      const Move expected = WaitForPondering();
      CompareClocks();
      // 3. The opponent replies, mostly with the move the engine expects (as
      // strong a move as the engine's own), every third time with one of
      // its own choice, looking a little less deep while that is the
      // expected one.
      Move reply = expected;
      if (expected == INVALID || figures.engine_moves % 3 == 0) {
        for (int depth = DEPTH; depth > DEPTH - 3 && reply == expected; --depth)
          reply = opponent.Choose(game, depth);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 300));
      if (reply == expected)
        ++figures.hits;
      else
        ++figures.misses;
      Send(reply);
      if (game.IsGameOver()) {
        figures.ended_early = true;
        break;
      }
    }
    Ping();
    if (figures.engine_moves < MOVES)
      std::cout << game.GetFEN() << "\n"
                << engine.Output().substr(
                       engine.Output().size() > 600 ? engine.Output().size() - 600 : 0)
                << "\n";
    return figures;
  }

  void Quit() {
    engine.Send("easy\nquit\n");
    EXPECT_EQ(engine.Wait(), 0);
    const std::string out = engine.Output();
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
  }

 private:
  void Ping() {
    const std::string id = std::to_string(++pings);
    engine.Send("ping " + id + "\n");
    EXPECT_TRUE(engine.WaitForOutput("pong " + id + "\n")) << engine.Output();
  }

  void Send(Move move) {
    const std::string text = game.MoveToText(move, DefaultNotationStyle());
    game.MakeMove(move);
    sent = Clock::now();
    engine.Send("usermove " + text + "\n");
  }

  // The engine's n-th move, with `received` set to when it was read.
  std::optional<std::string> WaitForEngineMove(int n) {
    std::optional<std::string> text;
    WaitUntil([&] {
      const std::string out = engine.Output();
      const auto move = NthMove(out, n);
      if (!move) return false;
      text = move->first;
      const std::size_t end = out.find('\n', move->second);
      received =
          *engine.TimeOfOutput(out.substr(move->second, end + 1 - move->second), move->second);
      return true;
    });
    return text;
  }

  // The opponent's move that the engine ponders on, once its ponder search
  // has started (after a puzzle search when it had no reply in view);
  // INVALID when it ponders on nothing.
  Move WaitForPondering() {
    Move expected = INVALID;
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    while (expected == INVALID && Clock::now() < give_up) {
      const std::string log = ReadFile(directory.File("clock.log"));
      const std::size_t block = log.rfind("search settings:\ntype=pondering\n");
      if (block != std::string::npos) {
        const std::size_t fen = log.rfind("FEN: ", block) + 5;
        const std::string pondered = log.substr(fen, block - 1 - fen);
        for (Move move : game.Current().LegalMoves()) {
          UserBoard after = game;
          after.MakeMove(move);
          if (after.GetFEN() == pondered) expected = move;
        }
      }
      if (expected == INVALID) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return expected;
  }

  // "otim" logs both clocks; the engine's is the side whose time does not run.
  void CompareClocks() {
    engine.Send("otim 6000\n");
    Ping();
    const std::string log = ReadFile(directory.File("clock.log"));
    const std::size_t at = log.rfind("time (passive side):\nmoves_left: ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string left = "milliseconds_left: ";
    const std::size_t value = log.find(left, at) + left.size();
    const std::int64_t engine_clock = std::stoll(log.substr(value));
    const std::int64_t difference = std::abs(engine_clock - engine_left);
    figures.largest_difference = std::max(figures.largest_difference, difference);
    EXPECT_LE(difference, 100) << "after move " << figures.engine_moves << ": the engine's clock "
                               << engine_clock << " ms, the front end's " << engine_left << " ms";
  }

  const TempDirectory& directory;
  EngineProcess engine;
  Opponent opponent;
  std::mt19937 random;
  UserBoard game;
  Figures figures;
  std::int64_t engine_left = 0;
  Clock::time_point sent;
  Clock::time_point received;
  int pings = 0;
};

}  // namespace

// The 40th move gets all but the engine's reserve. A game that ends before
// it (the opponent is weaker) is played again.
TEST(ClockAgreement, PonderingEngineKeepsTheFrontEndsClockOverFortyMovesInAMinute) {
  constexpr int GAMES = 3;
  Figures figures;
  for (int game = 1; game <= GAMES; ++game) {
    TempDirectory directory;
    const std::string program = CopyProgram("zorax", directory);
    ClockKeepingFrontEnd front_end(program, directory, 11 + game);
    figures = front_end.Play();
    front_end.Quit();
    std::cout << "game " << game << ": engine moves " << figures.engine_moves << " (hits "
              << figures.hits << ", misses " << figures.misses << "), clocks at most "
              << figures.largest_difference << " ms apart, least time left " << figures.least_left
              << " ms\n";
    if (!figures.ended_early || ::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(figures.engine_moves, ClockKeepingFrontEnd::MOVES);
  EXPECT_GT(figures.least_left, 0);
  EXPECT_GT(figures.hits, 0);
  EXPECT_GT(figures.misses, 0);
}
