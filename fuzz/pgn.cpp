// Fuzz target of the PGN reader. The input is read as a file of games, one
// game after another as the reader leaves the stream. Each read either fails
// with one of the game record's errors, leaving the record as it was, or
// gives a game that replays to a valid position and that the writer writes
// as a text that reads back as the same game and is written again
// unchanged.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "board/game_tags.h"
#include "board/user_board.h"
#include "fuzz/support/fuzz_support.h"

namespace {

constexpr std::size_t MAX_INPUT = 16384;
constexpr int MAX_GAMES = 4;

std::string WriteGame(const UserBoard& game, const GameTags& tags) {
  std::ostringstream out;
  game.WritePGN(out, tags);
  return out.str();
}

// Reads the text written for a game and checks it is the same game.
void CheckRoundTrip(const UserBoard& game, const GameTags& tags) {
  const std::string text = WriteGame(game, tags);
  UserBoard reread;
  GameTags reread_tags;
  std::istringstream in(text);
  try {
    reread.ReadPGN(in, reread_tags);
  } catch (const UserBoard::user_exception&) {
    ZoraxFuzz::Fail(__FILE__, __LINE__, "the written game does not read back:\n" + text);
  }
  reread.RedoAllMoves();
  FUZZ_CHECK(reread.PlayedMoves() == game.PlayedMoves(),
             "the written game reads back with other moves:\n" + text);
  FUZZ_CHECK(reread.Start().board.Key() == game.Start().board.Key() &&
                 reread.StartPlyOffset() == game.StartPlyOffset(),
             "the written game reads back from another position:\n" + text);
  FUZZ_CHECK(reread.GetFEN() == game.GetFEN(), "the written game ends elsewhere:\n" + text);
  const std::string again = WriteGame(reread, reread_tags);
  FUZZ_CHECK(again == text,
             "the game is written differently the second time:\n" + text + "\nthen\n" + again);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ZoraxFuzz::DisableLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MAX_INPUT) return 0;
  std::istringstream in{std::string(ZoraxFuzz::AsText(data, size))};
  UserBoard game;
  GameTags tags;
  for (int n = 0; n < MAX_GAMES && in.good(); ++n) {
    const std::string fen_before = game.GetFEN();
    const std::size_t moves_before = game.NextMoves().size();
    try {
      game.ReadPGN(in, tags);
    } catch (const UserBoard::user_exception&) {
      // A failed read leaves the record as it was.
      FUZZ_CHECK(game.GetFEN() == fen_before && game.NextMoves().size() == moves_before,
                 "a failed read changed the game");
      return 0;
    }
    // A game just read stands at its first position with every move to redo.
    FUZZ_CHECK(game.PlayedMoves().empty(), "a game read has played moves");
    game.RedoAllMoves();
    FUZZ_CHECK(game.NextMoves().empty(), "moves are left after redoing all");
    FUZZ_CHECK(game.CurrentBoard().IsValid(), "a game read ends in an invalid position");
    CheckRoundTrip(game, tags);
    game.GoToStart();
  }
  return 0;
}
