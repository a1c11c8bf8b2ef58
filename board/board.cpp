/*
 * Builds, copies and checks BOARD positions and computes their hash keys. SetUp checks its
 * arguments and copies the piece array. It then derives the per-colour sets, material counters,
 * occupancies and the ply-0 record from that array, computes the keys and answers IsValid. Copies
 * go through CopyFrom so that key_history stays inside the copy's own key_store. SetHalfMoveClock
 * relies on the state SetUp leaves, with key_history at the start of key_store.
 */
#include "board/board.h"

#include <cstring>

using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;
using ZoraxBasic::SquareBit;

BOARD::BOARD()
    : ply(0),
      side_to_move(WHITE),
      material_signature(0),
      occupancy(0),
      diagonal_occupancy(0),
      file_occupancy(0),
      anti_diagonal_occupancy(0),
      sides{},
      squares{},
      key_history(key_store),
      plies{},
      key_store{} {}

BOARD::BOARD(const BOARD& other) {
  CopyFrom(other);
}

BOARD& BOARD::operator=(const BOARD& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void BOARD::CopyFrom(const BOARD& other) {
  ply = other.ply;
  side_to_move = other.side_to_move;
  material_signature = other.material_signature;
  occupancy = other.occupancy;
  diagonal_occupancy = other.diagonal_occupancy;
  file_occupancy = other.file_occupancy;
  anti_diagonal_occupancy = other.anti_diagonal_occupancy;
  sides[0] = other.sides[0];
  sides[1] = other.sides[1];
  std::memcpy(squares, other.squares, sizeof squares);
  std::memcpy(plies, other.plies, sizeof plies);
  std::memcpy(key_store, other.key_store, sizeof key_store);
  // Rebases the pointer by its offset: other.key_history at other.key_store + 5 becomes key_store
  // + 5 here. Copying the pointer itself would leave the copy reading the other board's keys.
  key_history = key_store + (other.key_history - other.key_store);
}

int CountPieceCode(int code, const std::int8_t* array, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += array[i] == code;
  return count;
}

bool IsEnPassantSquareConsistent(const std::int8_t squares[64], int en_passant_square,
                                 int side_to_move) {
  const int e = en_passant_square;
  if (e == 0) return true;
  if (e < 0 || e >= 64) return false;
  // Example e = 20: rank 20 >> 3 = 2, the pawn's start square 12 and the passed square 20 are
  // empty, and the white pawn now stands on 28.
  if (side_to_move == BLACK)  // white has just made a double step
    return (e >> 3) == 2 && squares[e] == 0 && squares[e - 8] == 0 && squares[e + 8] == PAWN;
  // The same test mirrored for Black: rank 5, with the pawn on e - 8.
  return (e >> 3) == 5 && squares[e] == 0 && squares[e + 8] == 0 && squares[e - 8] == -PAWN;
}

bool AreCastlingRightsConsistent(const std::int8_t squares[64], int castling) {
  if ((castling & WHITE_KING_SIDE) && (squares[E1] != KING || squares[H1] != ROOK)) return false;
  if ((castling & WHITE_QUEEN_SIDE) && (squares[E1] != KING || squares[A1] != ROOK)) return false;
  if ((castling & BLACK_KING_SIDE) && (squares[E8] != -KING || squares[H8] != -ROOK)) return false;
  if ((castling & BLACK_QUEEN_SIDE) && (squares[E8] != -KING || squares[A8] != -ROOK)) return false;
  return true;
}

bool BOARD::SetUp(const std::int8_t piece_array[64], int side, int en_passant_square,
                  int castling) {
  // 1. Argument check.
  if (side != WHITE && side != BLACK) return false;
  if (castling < 0 || castling > ALL_CASTLING) return false;
  if (en_passant_square != 0) {
    if (en_passant_square < 0 || en_passant_square >= 64) return false;
    // Only the rank is checked here. The squares around it are checked later by IsValid through
    // IsEnPassantSquareConsistent, so a missing pawn makes SetUp store the position and return
    // false.
    if ((en_passant_square >> 3) != (side == WHITE ? 5 : 2)) return false;
  }
  for (int s = 0; s < 64; ++s)
    if (piece_array[s] < -KING || piece_array[s] > KING) return false;

  // 2. Clear.
  ply = 0;
  side_to_move = std::uint8_t(side);
  material_signature = 0;
  sides[0] = SideSet{};
  sides[1] = SideSet{};
  // Zeroes the rest of the ply-0 record, the half-move clock included.
  PlyRecord& record = plies[0];
  record = PlyRecord{};
  record.en_passant_square = std::uint16_t(en_passant_square);
  record.castling = std::uint8_t(castling);
  std::memcpy(squares, piece_array, sizeof squares);

  // 3. The pieces.
  int material = 0;
  for (int s = 0; s < 64; ++s) {
    const int code = squares[s];
    if (code == 0) continue;
    const int colour = code > 0 ? WHITE : BLACK;
    const int type = code > 0 ? code : -code;
    SideSet& side_set = sides[colour];
    if (type == KING) {
      side_set.king_square = s;
    } else {
      // The member-pointer table picks this type's set. Kings are kept as a square, not as a set.
      side_set.*side_set_piece[type] |= SquareBit(s);
    }
    if (type == KNIGHT || type == BISHOP) side_set.minor_units += 3;
    if (type == ROOK) side_set.major_units += 1;
    if (type == QUEEN) side_set.major_units += 2;
    // A sum of piece_units, narrowed back to 16 bits on each step.
    material_signature = std::int16_t(material_signature + piece_units[type]);
    material += colour == WHITE ? material_value[type] : -material_value[type];
  }
  // 4. Material from the side to move's view.
  record.material = side == BLACK ? -material : material;

  // 5. The all-piece sets and the occupancies.
  for (SideSet& side_set : sides) {
    // Kings are left out here and added in the loop below.
    side_set.all =
        side_set.pawns | side_set.knights | side_set.bishops | side_set.rooks | side_set.queens;
  }
  diagonal_occupancy = file_occupancy = anti_diagonal_occupancy = 0;
  occupancy = 0;
  for (int s = 0; s < 64; ++s) {
    if (squares[s] == 0) continue;
    occupancy |= SquareBit(s);
    // All three rotated copies were zeroed above, so each toggle sets the square's bit.
    ToggleRotated(s);
    if (squares[s] == KING) sides[WHITE].all |= SquareBit(s);
    if (squares[s] == -KING) sides[BLACK].all |= SquareBit(s);
  }

  // 6. In check.
  record.in_check = IsKingAttacked(side) ? 1 : 0;

  // 7. Keys.
  key_history = key_store;
  // Keys come last because ComputeKeys reads occupancy, squares and plies[0], all filled above.
  // key_history now points at key_store[0].
  ComputeKeys(key_store[0]);
  ComputePawnKey(record.pawn_key);

  // 8. Validity.
  return IsValid();
}

bool BOARD::IsValid() const {
  const PlyRecord& record = plies[ply];
  // The lowest and highest eight squares, the ranks where no pawn can stand.
  const SquareSet last_ranks = 0xff000000000000ffull;
  // 1. Pawns.
  if ((sides[WHITE].pawns | sides[BLACK].pawns) & last_ranks) return false;
  if (PopCount(sides[WHITE].pawns) > 14 || PopCount(sides[BLACK].pawns) > 14) return false;
  // 2. En-passant square.
  if (!IsEnPassantSquareConsistent(squares, record.en_passant_square, side_to_move)) return false;
  // 3. One king each.
  if (CountPieceCode(KING, squares, 64) != 1 || CountPieceCode(-KING, squares, 64) != 1)
    return false;
  // 4. Castling rights.
  if (!AreCastlingRightsConsistent(squares, record.castling)) return false;
  // 5. The side not to move is not in check.
  if (IsKingAttacked(side_to_move ^ 1)) return false;
  // 6. At most two checkers.
  if (PopCount(GetCheckers()) > 2) return false;
  return true;
}

void BOARD::ComputeKeys(std::uint64_t& key) const {
  std::uint64_t k = 0;
  for (SquareSet occupied = occupancy; occupied;) {
    const int s = PopLowestSquare(occupied);
    // XOR makes the key independent of the order in which the squares are visited.
    k ^= PieceSquareKey(s, squares[s]);
  }
  if (side_to_move == BLACK) k ^= zobrist_black_to_move;
  const PlyRecord& record = plies[ply];
  if (record.en_passant_square != 0) k ^= EnPassantKey(record.en_passant_square);
  // Applied even when there are no rights, so the castling key of 0 is part of every key.
  k ^= CastlingKey(record.castling);
  key = k;
}

void BOARD::ComputePawnKey(std::uint64_t& key) const {
  std::uint64_t k = 0;
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    for (SquareSet pawns = sides[colour].pawns; pawns;)
      k ^= PawnKeySlot(PopLowestSquare(pawns), colour);
  }
  key = k;
}

void BOARD::SetHalfMoveClock(int c) {
  if (c < 0) c = 0;
  if (c > MAX_KEY_HISTORY) c = MAX_KEY_HISTORY;
  plies[0].half_move_clock = std::uint16_t(c);
  // Read before the loop: right after SetUp, key_history is key_store, so the first filler would
  // overwrite this key.
  const std::uint64_t key = key_history[0];
  // Example c = 3: key_store holds 1, 2, 3 and then the key, and key_history ends at key_store +
  // 3, leaving three earlier entries before ply 0.
  for (int i = 0; i < c; ++i) key_store[i] = std::uint64_t(i + 1);
  key_store[c] = key;
  key_history = key_store + c;
}
