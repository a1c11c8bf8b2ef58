/*
 * Names, validates and checks against a position the four-bit flag set kept with table entries.
 * IsConsistent tests validity first, and it runs the costly move generation or queen scan only for
 * a flag that is set.
 */
#include "search/zorax3/search_flags.h"

#include "board/move_generator.h"

namespace ZoraxSearch {
namespace Zorax3Search {

namespace {

// Indexed by bit position: bit k names the enum value 1 << k.
const char* const FLAG_NAMES[4] = {"OnlyOnePossibleMove", "MateThreat", "QueenAttackedTrue",
                                   "QueenAttackedFalse"};

// Does a queen of the side to move stand on a square the other side attacks?
bool AnyQueenAttacked(const BOARD& board) {
  const SideSet& own = board.Own();
  const SideSet& enemy = board.Enemy();
  // A copy, since PopLowestSquare clears bits as it goes.
  SquareSet queens = own.queens;
  while (queens) {
    const int square = ZoraxBasic::PopLowestSquare(queens);
    // A pawn of the mover's colour on the queen's square would attack exactly the squares from
    // which enemy pawns hit the queen.
    if (board_tables.pawn_attacks[board.side_to_move][square] & enemy.pawns) return true;
    if (board.IsSquareAttacked(square, enemy)) return true;
  }
  return false;
}

}  // namespace

// Example: flags 5 give "SearchFlags{OnlyOnePossibleMove|QueenAttackedTrue}", and flags 0 give
// "SearchFlags{}".
std::string SearchFlags::ToString(unsigned flags) {
  std::string text = "SearchFlags{";
  bool first = true;
  for (int bit = 0; bit < 4; ++bit) {
    if (!(flags & (1u << bit))) continue;
    if (!first) text += "|";
    text += FLAG_NAMES[bit];
    first = false;
  }
  return text + "}";
}

bool SearchFlags::IsValid(unsigned flags) {
  return (flags & (QueenAttackedTrue | QueenAttackedFalse)) !=
         (QueenAttackedTrue | QueenAttackedFalse);
}

bool SearchFlags::IsConsistent(unsigned flags, const BOARD& board) {
  // 1.
  if (!IsValid(flags)) return false;
  // 2.
  if ((flags & OnlyOnePossibleMove) && GenerateLegalMoveList(board).size() != 1) return false;
  // 3. A side without a queen fails.
  if ((flags & QueenAttackedTrue) && !AnyQueenAttacked(board)) return false;
  // 4.
  if ((flags & QueenAttackedFalse) && AnyQueenAttacked(board)) return false;
  return true;
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
