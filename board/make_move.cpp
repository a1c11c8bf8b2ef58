/*
 * Applies and takes back moves on BOARD while keeping its parallel views in step: the square
 * array, the per-side piece sets, the rotated occupancies, the Zobrist key and the stack of ply
 * records. MakeMove pushes an edited copy of the current PlyRecord and a new key onto plies and
 * key_history. UnmakeMove restores only what lives outside that stack, because stepping ply back
 * brings the earlier record and key back with it. Moves must therefore be unmade in the reverse
 * order they were made. KeyAfterMove predicts MakeMove's key without touching the board, and
 * ResetPlyStack and SwitchSideToMove turn the current position into a new root at ply 0.
 */
#include <cassert>
#include <cstring>

#include "board/board.h"

using ZoraxBasic::SquareBit;

namespace {

// The rotated occupancies gain or lose one square.
inline void SetRotated(BOARD& b, int s) {
  b.diagonal_occupancy |= SquareBit(diagonal_index[s]);
  b.file_occupancy |= SquareBit(file_index[s]);
  b.anti_diagonal_occupancy |= SquareBit(anti_diagonal_index[s]);
}

inline void ClearRotated(BOARD& b, int s) {
  b.diagonal_occupancy &= ~SquareBit(diagonal_index[s]);
  b.file_occupancy &= ~SquareBit(file_index[s]);
  b.anti_diagonal_occupancy &= ~SquareBit(anti_diagonal_index[s]);
}

// Castling right lost when a rook leaves (or is captured on) a square.
constexpr int CornerRight(int square) {
  // Returns one right bit for each of the four rook corners and 0 elsewhere, so callers can AND it
  // with the rights still held; a rook leaving H1 after white has lost the king-side right gives 0
  // after that AND.
  return square == H1   ? WHITE_KING_SIDE
         : square == A1 ? WHITE_QUEEN_SIDE
         : square == H8 ? BLACK_KING_SIDE
         : square == A8 ? BLACK_QUEEN_SIDE
                        : 0;
}

// Rights of a colour.
constexpr int OwnRights(int colour) {
  return colour == WHITE ? WHITE_KING_SIDE | WHITE_QUEEN_SIDE : BLACK_KING_SIDE | BLACK_QUEEN_SIDE;
}

// The rook's squares of a castling king move to `to` (g1, c1, g8, c8).
inline bool CastlingRook(int to, int& rook_from, int& rook_to) {
  // Only the destination is checked, so callers decide whether the king move is a castling:
  // MakeMoveFor and KeyAfterMove do so by rights still held, UnmakeMoveFor by a start on E1 or E8.
  switch (to) {
    case G1:
      rook_from = H1;
      rook_to = F1;
      return true;
    case C1:
      rook_from = A1;
      rook_to = D1;
      return true;
    case G8:
      rook_from = H8;
      rook_to = F8;
      return true;
    case C8:
      rook_from = A8;
      rook_to = D8;
      return true;
    default:
      return false;
  }
}

}  // namespace

template <int Us>
void BOARD::MakeMoveFor(Move move) {
  // Us is fixed at compile time so colour tests fold away; sign turns a PieceType into the square
  // code, positive for white and negative for black, which is what squares and PieceSquareKey use.
  constexpr int Them = Us ^ 1;
  constexpr int sign = Us == WHITE ? 1 : -1;
  const int from = MoveFrom(move), to = MoveTo(move);
  const int piece = MovingPiece(move), captured = CapturedPiece(move);
  const int code = sign * piece;
  const SquareSet from_to = SquareBit(from) | SquareBit(to);
  SideSet& own = sides[Us];
  SideSet& enemy = sides[Them];

  // 1. Rotated occupancies.
  ClearRotated(*this, from);
  // For a capture `to` is already occupied and the OR keeps it set, so only the en passant victim
  // needs a separate clear.
  SetRotated(*this, to);

  // 2. New ply record.
  const int n = ply + 1;
  // plies has PLY_RECORDS entries; a deeper line would write past the end, which only this assert
  // catches.
  assert(n < PLY_RECORDS);
  ply = std::uint8_t(n);
  const PlyRecord& previous = plies[n - 1];
  PlyRecord& record = plies[n];
  // The copy carries castling, pawn_key and the clock forward; the fields that change are then
  // edited in place, and UnmakeMove undoes all of them just by stepping ply back.
  record = previous;
  // material is kept from the point of view of the side to move. Negating it hands the balance to
  // the opponent, which is why a capture below subtracts the captured value: the side that now
  // moves is the one that lost the piece.
  record.material = -record.material;
  record.in_check = (move & MOVE_CHECK_BITS) != 0;
  record.en_passant_square = 0;
  std::uint64_t key = key_history[n - 1];
  // An en passant chance lasts one ply, so the previous en passant term always leaves the key, and
  // a new one is added only by a double push.
  if (previous.en_passant_square) key ^= EnPassantKey(previous.en_passant_square);

  // 3. The moving piece.
  key ^= PieceSquareKey(from, code) ^ PieceSquareKey(to, code);
  squares[from] = 0;
  squares[to] = std::int8_t(code);
  // from_to has two bits, so XOR clears the origin and sets the destination in one step; this
  // requires that the destination holds no own piece.
  own.all ^= from_to;

  // 4. By moving piece.
  switch (piece) {
    case KNIGHT:
      own.knights ^= from_to;
      break;
    case BISHOP:
      own.bishops ^= from_to;
      break;
    case QUEEN:
      own.queens ^= from_to;
      break;
    case ROOK: {
      own.rooks ^= from_to;
      // Three-way AND: the corner's right, kept only if it belongs to the mover and is still held.
      // Example: a rook leaving A1 while white holds both rights yields WHITE_QUEEN_SIDE alone,
      // and the king-side right stays.
      const int right = CornerRight(from) & OwnRights(Us) & record.castling;
      if (right) {
        record.castling = std::uint8_t(record.castling & ~right);
        key ^= zobrist_castling[right];
      }
      break;
    }
    case KING: {
      own.king_square = to;
      // Any king move drops both of the mover's rights, castling or not; the rook moves only when
      // rights were still held and the destination is a castling square.
      const int rights = record.castling & OwnRights(Us);
      if (rights) {
        key ^= CastlingKey(rights);
        record.castling = std::uint8_t(record.castling & ~rights);
        int rook_from, rook_to;
        if (CastlingRook(to, rook_from, rook_to)) {
          const SquareSet rook_move = SquareBit(rook_from) | SquareBit(rook_to);
          own.rooks ^= rook_move;
          own.all ^= rook_move;
          ClearRotated(*this, rook_from);
          SetRotated(*this, rook_to);
          squares[rook_from] = 0;
          squares[rook_to] = std::int8_t(sign * ROOK);
          key ^= PieceSquareKey(rook_from, sign * ROOK) ^ PieceSquareKey(rook_to, sign * ROOK);
        }
      }
      break;
    }
    case PAWN: {
      own.pawns ^= from_to;
      record.pawn_key ^= PawnKeySlot(from, Us) ^ PawnKeySlot(to, Us);
      // A double push changes the square by 16 and the passed square lies midway: for white, 12 to
      // 28 stores 20.
      if (to - from == sign * 16) {
        const int passed = to - sign * 8;
        record.en_passant_square = std::uint16_t(passed);
        key ^= EnPassantKey(passed);
      } else if (const int promotion = PromotionPiece(move)) {
        // The pawn slot for `to` was just added by the line above; XOR removes it again because
        // the square now holds the promoted piece.
        record.pawn_key ^= PawnKeySlot(to, Us);
        key ^= PieceSquareKey(to, code) ^ PieceSquareKey(to, sign * promotion);
        squares[to] = std::int8_t(sign * promotion);
        // The XOR above had set `to` in own.pawns; it is cleared, and the promoted piece's set,
        // reached through the member pointer in side_set_piece, gets the bit instead.
        own.pawns &= ~SquareBit(to);
        own.*side_set_piece[promotion] |= SquareBit(to);
        // Promotion types up to BISHOP add three minor units, a rook adds one major unit and a
        // queen two, the same amounts the capture code takes away.
        if (promotion <= BISHOP)
          own.minor_units += 3;
        else
          own.major_units += promotion == QUEEN ? 2 : 1;
        material_signature = std::int16_t(material_signature + piece_units[promotion]);
        // The record already holds the opponent's view, so the mover's gain of
        // material_value[promotion] over 100 enters with the opposite sign.
        record.material += 100 - material_value[promotion];
      }
      break;
    }
    default:
      break;
  }

  // 5. Capture; 6. half-move clock.
  if (captured) {
    record.half_move_clock = 0;
    // Clearing `to` in the enemy set has no effect for en passant, where that square was empty.
    enemy.all &= ~SquareBit(to);
    record.material -= material_value[captured];
    switch (captured) {
      case KNIGHT:
      case BISHOP:
        enemy.*side_set_piece[captured] &= ~SquareBit(to);
        enemy.minor_units -= 3;
        material_signature = std::int16_t(material_signature - 3);
        break;
      case ROOK: {
        enemy.rooks &= ~SquareBit(to);
        enemy.major_units -= 1;
        material_signature = std::int16_t(material_signature - 5);
        // Taking a rook on its corner removes the enemy's right there. The test uses castling as
        // already reduced by the mover's own rook move, in the same order as KeyAfterMove.
        const int right = CornerRight(to) & OwnRights(Them) & record.castling;
        if (right) {
          record.castling = std::uint8_t(record.castling & ~right);
          key ^= zobrist_castling[right];
        }
        break;
      }
      case QUEEN:
        enemy.queens &= ~SquareBit(to);
        enemy.major_units -= 2;
        material_signature = std::int16_t(material_signature - 9);
        break;
      case PAWN:
        // En passant is a pawn taking a pawn onto the stored en passant square; 0 marks that there
        // is none, hence the extra test.
        if (piece == PAWN && to == previous.en_passant_square && to != 0) {
          const int victim = to - sign * 8;
          enemy.pawns &= ~SquareBit(victim);
          enemy.all &= ~SquareBit(victim);
          squares[victim] = 0;
          ClearRotated(*this, victim);
          key ^= PieceSquareKey(victim, -sign * PAWN);
          record.pawn_key ^= PawnKeySlot(victim, Them);
          // The victim has left the key above and `to` held nothing, so the general key update for
          // `to` after the switch must be skipped.
          goto finish;
        }
        // Pawn captures change neither the unit counts nor material_signature, only the pawn set
        // and the pawn key.
        enemy.pawns &= ~SquareBit(to);
        record.pawn_key ^= PawnKeySlot(to, Them);
        break;
      default:
        break;
    }
    key ^= PieceSquareKey(to, -sign * captured);
  } else if (piece == PAWN) {
    record.half_move_clock = 0;
  } else {
    // Only moves that are neither captures nor pawn moves advance the half-move clock.
    ++record.half_move_clock;
  }

// Occupancy is rebuilt from both sides rather than patched, since castling or en passant touch up
// to four squares.
finish:
  // 7. Occupancy, side and side key.
  occupancy = sides[WHITE].all | sides[BLACK].all;
  side_to_move = std::uint8_t(Them);
  // The side term is toggled on every ply, so the same placement gets different keys with white
  // and with black to move.
  key_history[n] = key ^ zobrist_black_to_move;
}

void BOARD::MakeMove(Move move) {
  // side_to_move is still the mover here, while UnmakeMove sees the opponent.
  if (side_to_move == WHITE)
    MakeMoveFor<WHITE>(move);
  else
    MakeMoveFor<BLACK>(move);
}

// Takes back `move`, which must be the last move made, made by side Us. Castling rights, material,
// the clock and the key are not reversed one by one: decrementing ply brings back the record and
// key stored before the move. Only squares, side sets, rotated sets, unit counts,
// material_signature and occupancy are restored here.
template <int Us>
void BOARD::UnmakeMoveFor(Move move) {
  constexpr int Them = Us ^ 1;
  constexpr int sign = Us == WHITE ? 1 : -1;
  const int from = MoveFrom(move), to = MoveTo(move);
  const int piece = MovingPiece(move), captured = CapturedPiece(move);
  const SquareSet from_to = SquareBit(from) | SquareBit(to);
  SideSet& own = sides[Us];
  SideSet& enemy = sides[Them];

  // 1.-3. Back to the mover's ply.
  ClearRotated(*this, to);
  SetRotated(*this, from);
  --ply;
  side_to_move = std::uint8_t(Us);
  squares[to] = 0;
  // MovingPiece is the pawn for a promotion, so sign * piece puts the pawn back on its origin.
  squares[from] = std::int8_t(sign * piece);
  own.all ^= from_to;

  // 4. By moving piece.
  switch (piece) {
    case KNIGHT:
      own.knights ^= from_to;
      break;
    case BISHOP:
      own.bishops ^= from_to;
      break;
    case ROOK:
      own.rooks ^= from_to;
      break;
    case QUEEN:
      own.queens ^= from_to;
      break;
    case KING: {
      own.king_square = from;
      int rook_from, rook_to;
      // A king leaving E1 or E8 for a castling target square can only have castled, so the rook
      // goes back to its corner.
      if (from == (Us == WHITE ? E1 : E8) && CastlingRook(to, rook_from, rook_to)) {
        const SquareSet rook_move = SquareBit(rook_from) | SquareBit(rook_to);
        own.rooks ^= rook_move;
        own.all ^= rook_move;
        ClearRotated(*this, rook_to);
        SetRotated(*this, rook_from);
        squares[rook_to] = 0;
        squares[rook_from] = std::int8_t(sign * ROOK);
      }
      break;
    }
    case PAWN: {
      own.pawns ^= from_to;
      // own.pawns ^= from_to has set both squares; the bit on `to` is dropped because the pawn no
      // longer stands there.
      if (const int promotion = PromotionPiece(move)) {
        material_signature = std::int16_t(material_signature - piece_units[promotion]);
        own.pawns &= ~SquareBit(to);
        own.*side_set_piece[promotion] &= ~SquareBit(to);
        if (promotion <= BISHOP)
          own.minor_units -= 3;
        else
          own.major_units -= promotion == QUEEN ? 2 : 1;
      }
      break;
    }
    default:
      break;
  }

  // 5. Capture.
  if (captured) {
    squares[to] = std::int8_t(-sign * captured);
    switch (captured) {
      case KNIGHT:
      case BISHOP:
        enemy.*side_set_piece[captured] |= SquareBit(to);
        enemy.minor_units += 3;
        material_signature = std::int16_t(material_signature + 3);
        break;
      case ROOK:
        enemy.rooks |= SquareBit(to);
        enemy.major_units += 1;
        material_signature = std::int16_t(material_signature + 5);
        break;
      case QUEEN:
        enemy.queens |= SquareBit(to);
        enemy.major_units += 2;
        material_signature = std::int16_t(material_signature + 9);
        break;
      case PAWN:
        // ply has already been decremented, so plies[ply] is the record from before the move, the
        // same one MakeMoveFor tested as previous.
        if (piece == PAWN && to == plies[ply].en_passant_square && to != 0) {
          const int victim = to - sign * 8;
          squares[victim] = std::int8_t(-sign * PAWN);
          // The capturing pawn stood on the empty en passant square, so that square is emptied and
          // the victim goes back behind it. The early return skips the bit for `to`, which stays
          // empty.
          squares[to] = 0;
          enemy.pawns |= SquareBit(victim);
          enemy.all |= SquareBit(victim);
          SetRotated(*this, victim);
          // The early return bypasses the final occupancy line, so it is repeated here.
          occupancy = sides[WHITE].all | sides[BLACK].all;
          return;
        }
        enemy.pawns |= SquareBit(to);
        break;
      default:
        break;
    }
    enemy.all |= SquareBit(to);
    SetRotated(*this, to);
  }

  // 6. Occupancy.
  occupancy = sides[WHITE].all | sides[BLACK].all;
}

void BOARD::UnmakeMove(Move move) {
  // After MakeMove, side_to_move names the opponent, so the mover is the other colour.
  if (side_to_move == WHITE)
    UnmakeMoveFor<BLACK>(move);
  else
    UnmakeMoveFor<WHITE>(move);
}

// Passes the turn without moving: the board is untouched and only a new ply record and key are
// pushed.
void BOARD::MakeNullMove() {
  const int n = ply + 1;
  assert(n < PLY_RECORDS);
  const PlyRecord& previous = plies[n - 1];
  PlyRecord& record = plies[n];
  // The fields are set one by one rather than copied. The clock is zeroed, so anything that reads
  // half_move_clock treats the null move as irreversible.
  record.material = -previous.material;
  record.half_move_clock = 0;
  record.en_passant_square = 0;
  record.castling = previous.castling;
  record.in_check = 0;
  record.pawn_key = previous.pawn_key;
  // As in MakeMoveFor, the side term is toggled and any en passant term of the previous ply is
  // removed.
  std::uint64_t key = key_history[n - 1] ^ zobrist_black_to_move;
  if (previous.en_passant_square) key ^= EnPassantKey(previous.en_passant_square);
  key_history[n] = key;
  ply = std::uint8_t(n);
  side_to_move ^= 1;
}

// Follows MakeMoveFor's key updates in the same order, on a local copy of the castling rights, to
// give the key MakeMove would store for this move without changing the board.
std::uint64_t BOARD::KeyAfterMove(Move move) const {
  const int us = side_to_move;
  const int sign = us == WHITE ? 1 : -1;
  const int from = MoveFrom(move), to = MoveTo(move);
  const int piece = MovingPiece(move), captured = CapturedPiece(move);
  const int code = sign * piece;
  const PlyRecord& record = plies[ply];
  int castling = record.castling;

  std::uint64_t key = key_history[ply] ^ zobrist_black_to_move;
  if (record.en_passant_square) key ^= EnPassantKey(record.en_passant_square);
  key ^= PieceSquareKey(from, code) ^ PieceSquareKey(to, code);
  if (piece == KING) {
    const int rights = castling & OwnRights(us);
    if (rights) {
      key ^= CastlingKey(rights);
      // The local rights are reduced so that a rook captured later in the same move sees them as
      // the mover left them, as in MakeMoveFor.
      castling &= ~rights;
      int rook_from, rook_to;
      if (CastlingRook(to, rook_from, rook_to))
        key ^= PieceSquareKey(rook_from, sign * ROOK) ^ PieceSquareKey(rook_to, sign * ROOK);
    }
  } else if (piece == ROOK) {
    const int right = CornerRight(from) & OwnRights(us) & castling;
    if (right) {
      key ^= zobrist_castling[right];
      castling &= ~right;
    }
  } else if (piece == PAWN) {
    if (to - from == sign * 16) {
      key ^= EnPassantKey(to - sign * 8);
    } else if (const int promotion = PromotionPiece(move)) {
      key ^= PieceSquareKey(to, code) ^ PieceSquareKey(to, sign * promotion);
    }
  }
  if (captured) {
    // For en passant the victim sits behind `to`, and nothing is removed from `to`.
    if (captured == PAWN && piece == PAWN && to == record.en_passant_square && to != 0) {
      key ^= PieceSquareKey(to - sign * 8, -sign * PAWN);
    } else {
      if (captured == ROOK) {
        const int right = CornerRight(to) & OwnRights(us ^ 1) & castling;
        // The captured rook's right only has to leave the key; the local rights are not read
        // again.
        if (right) key ^= zobrist_castling[right];
      }
      key ^= PieceSquareKey(to, -sign * captured);
    }
  }
  return key;
}

// Makes the current position the root at ply 0. Afterwards earlier moves cannot be unmade, because
// their records are gone and ply starts again from 0.
void BOARD::ResetPlyStack() {
  // 1. The current record becomes ply 0.
  plies[0] = plies[ply];
  // 2. The key history: restart after an irreversible move, else keep the
  // earlier keys behind the new ply 0.
  if (plies[0].half_move_clock == 0) {
    key_store[0] = key_history[ply];
    key_history = key_store;
  } else {
    // key_history is a pointer into key_store; advancing it leaves the earlier keys at
    // key_history[-1], key_history[-2] and so on.
    key_history += ply;
    // A game that goes on past the hundred-ply clock would walk off the key
    // store; the repetition test never looks back that far (a clock of 100 is
    // a draw before it scans), so only the last MAX_KEY_HISTORY keys are kept.
    const std::ptrdiff_t offset = key_history - key_store;
    if (offset > MAX_KEY_HISTORY) {
      // Copies the last MAX_KEY_HISTORY keys and the current one to the start of key_store;
      // memmove is needed because the ranges may overlap. At offset MAX_KEY_HISTORY + 5, for
      // example, the copy starts at key_store + 5.
      std::memmove(key_store, key_history - MAX_KEY_HISTORY,
                   sizeof(std::uint64_t) * (MAX_KEY_HISTORY + 1));
      key_history = key_store + MAX_KEY_HISTORY;
    }
  }
  // 3.
  ply = 0;
}

// Gives the turn to the other side without a move, as a new root with no earlier keys, and returns
// IsValid() of the result.
bool BOARD::SwitchSideToMove() {
  // 1. Other side, same placement.
  side_to_move ^= 1;
  PlyRecord& record = plies[ply];
  // material is from the side to move's point of view, so it flips with the side.
  record.material = -record.material;
  record.half_move_clock = 0;
  const std::uint64_t key = key_history[ply] ^ zobrist_black_to_move;
  // 2. As a new ply 0 without history.
  plies[0] = record;
  key_store[0] = key;
  key_history = key_store;
  ply = 0;
  // 3.
  return IsValid();
}
