// Fuzz target of the move-text parser. The first line of the input is a FEN
// (the start position when it is empty or refused); every further line is a
// move text read against the game's current position. A text that names a
// move gives a legal move of the position, the same move as the game
// record's parser gives, and one whose texts in the three notations read
// back as it; the move is then played. A text that names none gives a
// reason, and the game record's parser refuses it too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/move_generator.h"
#include "board/move_notation.h"
#include "board/move_parser.h"
#include "board/user_board.h"
#include "fuzz/support/fuzz_support.h"

namespace {

constexpr std::size_t MAX_INPUT = 4096;
constexpr Move MOVE_BITS = ~MOVE_ORDER_KEY_MASK;

bool SameMove(Move a, Move b) {
  return (a & MOVE_BITS) == (b & MOVE_BITS);
}

void ReadMove(UserBoard& game, const std::string& text) {
  const BOARD& board = game.CurrentBoard();
  std::int32_t reason = -1;
  const Move move = ParseMoveText(text, board, reason);
  Move from_game = INVALID;
  const int result = game.TryParseMove(text, from_game);

  if (move == INVALID) {
    FUZZ_CHECK(reason >= mpAmbiguous && reason <= mpMalformed, "no reason for '" + text + "'");
    FUZZ_CHECK(result != UserBoard::PARSED, "the game reads '" + text + "' as a move");
    return;
  }
  const std::vector<Move> moves = GenerateLegalMoveList(board);
  FUZZ_CHECK(std::any_of(moves.begin(), moves.end(), [&](Move m) { return SameMove(m, move); }),
             "'" + text + "' reads as a move that is not generated in " + game.GetFEN());
  if (game.IsGameOver()) {
    FUZZ_CHECK(result == UserBoard::PARSE_GAME_OVER, "a move is read after the game ended");
    return;
  }
  FUZZ_CHECK(result == UserBoard::PARSED && SameMove(from_game, move),
             "the game reads '" + text + "' otherwise");
  for (NotationStyle style : {NOTATION_SAN, NOTATION_LONG_ALGEBRAIC, NOTATION_COORDINATE}) {
    const std::string written = MoveToText(board, move, style);
    std::int32_t ignored = 0;
    FUZZ_CHECK(SameMove(ParseMoveText(written, board, ignored), move),
               "'" + written + "' (from '" + text + "') reads back as another move");
  }
  game.MakeMove(move);
  FUZZ_CHECK(game.CurrentBoard().IsValid(), "invalid position after '" + text + "'");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ZoraxFuzz::DisableLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MAX_INPUT) return 0;
  const std::vector<std::string> lines = ZoraxFuzz::SplitLines(ZoraxFuzz::AsText(data, size));
  UserBoard game;
  if (!lines.empty() && !lines[0].empty()) {
    try {
      game.SetFEN(lines[0]);
    } catch (const UserBoard::user_exception&) {
      // A refused FEN leaves the start position.
    }
  }
  for (std::size_t i = 1; i < lines.size(); ++i) ReadMove(game, lines[i]);
  return 0;
}
