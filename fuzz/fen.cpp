// Fuzz target of the FEN parser. Any text either fails with the game
// record's io_error or invalid_position, or gives a position that the rest
// of the board code can work with:
//  - the FEN written for it reads back as the same position and text;
//  - every generated move is legal, makes a valid position whose FEN reads
//    back, unmakes to the same key, and reads back from its text in each of
//    the three notations;
//  - the colour-flipped position has as many legal moves.
#include "board/fen.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move_generator.h"
#include "board/move_notation.h"
#include "board/move_parser.h"
#include "board/user_board.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// Longer texts add nothing but tokenizer work.
constexpr std::size_t MAX_INPUT = 512;

constexpr Move MOVE_BITS = ~MOVE_ORDER_KEY_MASK;

void CheckMoveTexts(const BOARD& board, Move move) {
  for (NotationStyle style : {NOTATION_SAN, NOTATION_LONG_ALGEBRAIC, NOTATION_COORDINATE}) {
    const std::string text = MoveToText(board, move, style);
    std::int32_t reason = -1;
    const Move parsed = ParseMoveText(text, board, reason);
    FUZZ_CHECK((parsed & MOVE_BITS) == (move & MOVE_BITS),
               "move text '" + text + "' reads back as another move in " + board.GetFEN());
  }
}

// game_goes_on: the move may be played in a game (a finished game, a drawn
// one at a half-move clock of 100 included, takes no moves, and the FEN of
// a position after it, with a clock of 101, is no FEN).
void CheckChild(const BOARD& board, Move move, bool game_goes_on) {
  FUZZ_CHECK(board.IsLegalMove(move), "a generated move is not legal in " + board.GetFEN());
  BOARD child(board);
  const std::uint64_t key = child.Key();
  child.MakeMove(move);
  FUZZ_CHECK(child.IsValid(), "invalid position after " + MoveToLongText(move));
  FUZZ_CHECK(child.IsOpponentKingSafe(), "a generated move leaves the king attacked");
  // The position after the move has a FEN that sets the same position up.
  const std::string fen = child.GetFEN();
  if (game_goes_on) {
    UserBoard reread;
    try {
      reread.SetFEN(fen);
    } catch (const UserBoard::user_exception&) {
      ZoraxFuzz::Fail(__FILE__, __LINE__, "the FEN " + fen + " after a move is refused");
    }
    FUZZ_CHECK(reread.CurrentBoard().Key() == child.Key(), "the FEN " + fen + " has another key");
  }
  // Its own moves generate without fault.
  Move buffer[MAX_MOVES];
  const Move* end = GenerateLegalMoves(buffer, child, ~0u);
  for (const Move* m = buffer; m != end; ++m)
    FUZZ_CHECK(child.IsLegalMove(*m), "a generated reply is not legal after " + fen);
  child.UnmakeMove(move);
  FUZZ_CHECK(child.Key() == key, "unmaking " + MoveToLongText(move) + " changes the key");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ZoraxFuzz::DisableLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MAX_INPUT) return 0;
  const std::string text(ZoraxFuzz::AsText(data, size));

  UserBoard game;
  try {
    game.SetFEN(text);
  } catch (const UserBoard::io_error&) {
    return 0;
  } catch (const UserBoard::invalid_position&) {
    return 0;
  }
  const BOARD& board = game.CurrentBoard();
  FUZZ_CHECK(board.IsValid(), "an accepted FEN sets up an invalid position");

  // 1. The FEN written reads back as the same text and key.
  const std::string fen = game.GetFEN();
  UserBoard reread;
  try {
    reread.SetFEN(fen);
  } catch (const UserBoard::user_exception&) {
    ZoraxFuzz::Fail(__FILE__, __LINE__, "the written FEN " + fen + " is refused");
  }
  FUZZ_CHECK(reread.GetFEN() == fen, "the FEN " + fen + " reads back as " + reread.GetFEN());
  FUZZ_CHECK(reread.CurrentBoard().Key() == board.Key(), "the FEN " + fen + " has another key");
  FUZZ_CHECK(reread.CurrentState().result == game.CurrentState().result,
             "the FEN " + fen + " is judged differently when read again");

  // 2. Every move.
  const std::vector<Move> moves = GenerateLegalMoveList(board);
  for (Move move : moves) {
    CheckMoveTexts(board, move);
    CheckChild(board, move, !game.IsGameOver());
  }

  // 3. The colour-flipped position.
  BOARD flipped;
  board.FlipColours(flipped);
  FUZZ_CHECK(flipped.IsValid(), "the flipped position of " + fen + " is invalid");
  FUZZ_CHECK(GenerateLegalMoveList(flipped).size() == moves.size(),
             "the flipped position of " + fen + " has another number of moves");
  return 0;
}
