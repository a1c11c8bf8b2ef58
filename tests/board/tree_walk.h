// Test helpers: walking the legal move tree and comparing positions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/move_generator.h"

namespace board_test {

// Calls visit(board, move) for every legal move of every node above the
// given depth (the move not yet made).
template <typename Visit>
void WalkTree(BOARD& board, int depth, Visit&& visit) {
  // Depth counts plies of moves: at depth 0 no move is visited.
  if (depth == 0) return;
  Move moves[MAX_MOVES + 1];
  // The moves are generated before the loop, because the board changes during the recursion.
  const Move* end = GenerateLegalMoves(moves, board, GEN_EVERYTHING);
  for (const Move* m = moves; m != end; ++m) {
    // visit sees the board before the move is made.
    visit(board, *m);
    board.MakeMove(*m);
    WalkTree(board, depth - 1, visit);
    // Unmaking restores the board for the next sibling move and, in the end, for the caller.
    board.UnmakeMove(*m);
  }
}

// Calls visit(board) for every node of the tree down to depth, root included.
template <typename Visit>
void WalkNodes(BOARD& board, int depth, Visit&& visit) {
  // The visit comes before the depth check, so nodes at depth 0 are visited too. From the start
  // position, depth 2 visits 1 + 20 + 400 nodes.
  visit(board);
  if (depth == 0) return;
  Move moves[MAX_MOVES + 1];
  const Move* end = GenerateLegalMoves(moves, board, GEN_EVERYTHING);
  for (const Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    WalkNodes(board, depth - 1, visit);
    board.UnmakeMove(*m);
  }
}

// Compares both colours' piece sets field by field, unit counts and king square included.
inline bool SameSides(const BOARD& a, const BOARD& b) {
  for (int c = 0; c < 2; ++c) {
    const SideSet& x = a.sides[c];
    const SideSet& y = b.sides[c];
    if (x.pawns != y.pawns || x.knights != y.knights || x.bishops != y.bishops ||
        x.rooks != y.rooks || x.queens != y.queens || x.all != y.all ||
        x.king_square != y.king_square || x.minor_units != y.minor_units ||
        x.major_units != y.major_units)
      return false;
  }
  return true;
}

// The key itself is not a field here; the keys are compared through key_history.
inline bool SamePly(const PlyRecord& x, const PlyRecord& y) {
  return x.material == y.material && x.half_move_clock == y.half_move_clock &&
         x.en_passant_square == y.en_passant_square && x.castling == y.castling &&
         x.in_check == y.in_check && x.pawn_key == y.pawn_key;
}

// The state that a position consists of at its current ply.
inline std::string PositionDifference(const BOARD& a, const BOARD& b) {
  // Returns the name of the first field that differs, or an empty string when the positions agree.
  if (a.ply != b.ply) return "ply";
  if (a.side_to_move != b.side_to_move) return "side_to_move";
  if (a.material_signature != b.material_signature) return "material_signature";
  if (a.occupancy != b.occupancy) return "occupancy";
  if (a.diagonal_occupancy != b.diagonal_occupancy) return "diagonal_occupancy";
  if (a.file_occupancy != b.file_occupancy) return "file_occupancy";
  if (a.anti_diagonal_occupancy != b.anti_diagonal_occupancy) return "anti_diagonal_occupancy";
  if (!SameSides(a, b)) return "sides";
  if (std::memcmp(a.squares, b.squares, sizeof a.squares) != 0) return "squares";
  // The key offsets must match before the two key arrays are indexed alike.
  if (a.key_history - a.key_store != b.key_history - b.key_store) return "key_history";
  // Plies 0 through the current ply are compared, with ply records and keys at the same index.
  for (int i = 0; i <= a.ply; ++i) {
    if (!SamePly(a.plies[i], b.plies[i])) return "plies";
    if (a.key_history[i] != b.key_history[i]) return "keys";
  }
  return "";
}

// Compares every incrementally kept field with a set-up from the piece array.
inline std::string DifferenceFromScratch(const BOARD& board) {
  // Rebuilds the position from the piece array, using the en-passant square and castling rights of
  // the current ply.
  const PlyRecord& r = board.plies[board.ply];
  BOARD fresh;
  fresh.SetUp(board.squares, board.side_to_move, r.en_passant_square, r.castling);
  if (fresh.material_signature != board.material_signature) return "material_signature";
  if (fresh.occupancy != board.occupancy) return "occupancy";
  if (fresh.diagonal_occupancy != board.diagonal_occupancy) return "diagonal_occupancy";
  if (fresh.file_occupancy != board.file_occupancy) return "file_occupancy";
  if (fresh.anti_diagonal_occupancy != board.anti_diagonal_occupancy)
    return "anti_diagonal_occupancy";
  if (!SameSides(fresh, board)) return "sides";
  // The fresh set-up sits at ply 0, so its first record is compared with the board's current
  // record.
  if (fresh.plies[0].material != r.material) return "material";
  if (fresh.plies[0].pawn_key != r.pawn_key) return "pawn_key";
  if (fresh.plies[0].in_check != r.in_check) return "in_check";
  std::uint64_t key;
  // ComputeKeys recomputes the key from scratch. It must match both the stored key at the current
  // ply and the key written by the set-up.
  board.ComputeKeys(key);
  if (key != board.key_history[board.ply]) return "key";
  if (fresh.key_history[0] != key) return "key from set-up";
  return "";
}

}  // namespace board_test
