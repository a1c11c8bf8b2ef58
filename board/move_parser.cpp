#include "board/move_parser.h"

#include <cctype>
#include <cstring>

#include "board/move_generator.h"
#include "board/move_notation.h"

namespace {

constexpr int BUFFER_SIZE = 16;
constexpr int NONE = -1;

// The working copy of the text: ends at the first NUL or after 16 characters.
struct TextBuffer {
  char c[BUFFER_SIZE + 1] = {};  // one more NUL so that c[16] reads as the end

  int Length() const {
    int n = 0;
    while (n < BUFFER_SIZE && c[n] != 0) ++n;
    return n;
  }
  int Find(char ch) const {
    const int n = Length();
    for (int i = 0; i < n; ++i)
      if (c[i] == ch) return i;
    return NONE;
  }
  // Removes one character; the rest moves left, the last position becomes NUL.
  void Remove(int pos) {
    std::memmove(c + pos, c + pos + 1, BUFFER_SIZE - pos - 1);
    c[BUFFER_SIZE - 1] = 0;
  }
  // Clears from pos to the end.
  void Cut(int pos) { std::memset(c + pos, 0, BUFFER_SIZE - pos); }
};

inline int Upper(char ch) {
  return std::toupper(static_cast<unsigned char>(ch));
}

// B, N, R, Q (either case) -> the piece type; anything else none.
int PromotionFromLetter(char ch) {
  switch (Upper(ch)) {
    case 'B':
      return BISHOP;
    case 'N':
      return KNIGHT;
    case 'R':
      return ROOK;
    case 'Q':
      return QUEEN;
    default:
      return NONE;
  }
}

int PieceFromLetter(char ch) {
  switch (ch) {
    case 'B':
      return BISHOP;
    case 'K':
    case 'k':
      return KING;
    case 'N':
    case 'n':
      return KNIGHT;
    case 'P':
    case 'p':
      return PAWN;
    case 'Q':
    case 'q':
      return QUEEN;
    case 'R':
    case 'r':
      return ROOK;
    default:
      return NONE;
  }
}

// 2. e2e4, e7e8q, e7e8=N, b1c3 and B1C3; INVALID when no candidate matches.
Move ParseCoordinateForm(const TextBuffer& buf, const BOARD& board, const Move* moves, int n) {
  const int from = SquareFromText(buf.c[0], buf.c[1]);
  const int to = SquareFromText(buf.c[2], buf.c[3]);
  int promotion = PromotionFromLetter(buf.c[4] == '=' ? buf.c[5] : buf.c[4]);
  if (promotion == NONE) {
    const int code = board.squares[from];
    const int to_rank = to >> 3;
    if ((code == PAWN || code == -PAWN) && (to_rank == 0 || to_rank == 7)) promotion = QUEEN;
  }
  for (int i = 0; i < n; ++i) {
    const Move m = moves[i];
    if (MoveFrom(m) != from || MoveTo(m) != to) continue;
    if (promotion == NONE || PromotionPiece(m) == promotion) return m;
  }
  return INVALID;
}

}  // namespace

Move ParseMoveText(const std::string& text, const BOARD& board, std::int32_t& reason) {
  // 1. Working buffer and candidates.
  TextBuffer buf;
  std::memcpy(buf.c, text.data(), text.size() < BUFFER_SIZE ? text.size() : BUFFER_SIZE);
  Move moves[MAX_MOVES + 1];
  const int n = int(GenerateLegalMoves(moves, board, GEN_EVERYTHING) - moves);

  // 2. Coordinate form, unless it reads as a bishop move with its origin rank (B1c3).
  const char* c = buf.c;
  if (IsFileLetter(c[0]) && IsRankDigit(c[1]) && IsFileLetter(c[2]) && IsRankDigit(c[3]) &&
      !(c[0] == 'B' && std::islower(static_cast<unsigned char>(c[2])))) {
    const Move m = ParseCoordinateForm(buf, board, moves, n);
    if (m != INVALID) return m;
  }

  // 3. Castling: O-O, o-o, 0-0 and the long forms.
  if (c[1] == '-' && c[0] == c[2] && (c[0] == 'O' || c[0] == 'o' || c[0] == '0')) {
    const bool long_castling = c[3] == '-' && c[4] == c[0];
    const char follow = long_castling ? c[5] : c[3];
    if (follow != 0 && follow != ' ' && follow != '#' && follow != '+') {
      reason = mpMalformed;
      return INVALID;
    }
    const int king_from = board.side_to_move == WHITE ? E1 : E8;
    const int king_to = king_from + (long_castling ? -2 : 2);
    for (int i = 0; i < n; ++i)
      if (MovingPiece(moves[i]) == KING && MoveFrom(moves[i]) == king_from &&
          MoveTo(moves[i]) == king_to)
        return moves[i];
    reason = mpCannotCastle;
    return INVALID;
  }

  // 4. General form.
  int promotion = NONE, piece = NONE;
  int to_file = NONE, to_rank = NONE, from_file = NONE, from_rank = NONE;
  bool check = false, capture = false;
  // 4.1 Check mark.
  int pos = buf.Find('+');
  if (pos == NONE) pos = buf.Find('#');
  if (pos != NONE) {
    check = true;
    buf.Cut(pos);
  }
  // 4.2 Capture mark.
  pos = buf.Find('x');
  if (pos == NONE) pos = buf.Find(':');
  if (pos != NONE) {
    capture = true;
    buf.Remove(pos);
  }
  // 4.3 Promotion.
  pos = buf.Find('=');
  if (pos != NONE) {
    buf.Remove(pos);
    promotion = PromotionFromLetter(buf.c[pos]);
    if (promotion != NONE) {
      buf.Cut(pos);
      piece = PAWN;
      if (buf.c[0] == 'P' || buf.c[0] == 'p') buf.Remove(0);
    }
  }
  // 4.4 Destination, from the end.
  int len = buf.Length();
  if (len > 0 && IsRankDigit(buf.c[len - 1])) {
    to_rank = RankFromDigit(buf.c[--len]);
    buf.c[len] = 0;
  }
  if (len > 0 && IsFileLetter(buf.c[len - 1])) {
    to_file = FileFromLetter(buf.c[--len]);
    buf.c[len] = 0;
  }
  if (to_rank != NONE && to_file != NONE && len > 0 && buf.c[len - 1] == '-') buf.c[--len] = 0;
  // 4.5 Piece letter.
  if (piece == NONE && len > 0) {
    piece = PieceFromLetter(buf.c[0]);
    if (piece != NONE) {
      buf.Remove(0);
      --len;
    }
  }
  // 4.6 Origin, from the end; nothing may be left over.
  if (len > 0 && IsRankDigit(buf.c[len - 1])) {
    from_rank = RankFromDigit(buf.c[--len]);
    buf.c[len] = 0;
  }
  if (len > 0) {
    if (!IsFileLetter(buf.c[len - 1])) {
      reason = mpMalformed;
      return INVALID;
    }
    from_file = FileFromLetter(buf.c[--len]);
    buf.c[len] = 0;
  }
  if (len > 0) {
    reason = mpMalformed;
    return INVALID;
  }

  // 5. Matching: rejected candidates become INVALID.
  int survivors = 0;
  for (int i = 0; i < n; ++i) {
    const Move m = moves[i];
    const bool fits = (piece == NONE || MovingPiece(m) == piece) &&
                      (!capture || CapturedPiece(m) != 0) &&
                      (!check || (m & MOVE_CHECK_BITS) != 0) &&
                      (promotion == NONE || PromotionPiece(m) == promotion) &&
                      (to_file == NONE || (MoveTo(m) & 7) == to_file) &&
                      (to_rank == NONE || (MoveTo(m) >> 3) == to_rank) &&
                      (from_file == NONE || (MoveFrom(m) & 7) == from_file) &&
                      (from_rank == NONE || (MoveFrom(m) >> 3) == from_rank);
    if (fits)
      ++survivors;
    else
      moves[i] = INVALID;
  }

  // 6. Decision.
  if (survivors == 0) {
    reason = mpNoMove;
    return INVALID;
  }
  if (piece == NONE && survivors >= 2) {
    // Without a piece letter a pawn move is preferred, and of a pawn's
    // promotions the queen.
    int pawn_moves = 0, under_promotions = 0;
    Move last_pawn_move = INVALID, last_queen_promotion = INVALID;
    for (int i = 0; i < n; ++i) {
      const Move m = moves[i];
      if (m == INVALID || MovingPiece(m) != PAWN) continue;
      ++pawn_moves;
      last_pawn_move = m;
      const int p = PromotionPiece(m);
      if (p == KNIGHT || p == BISHOP || p == ROOK) ++under_promotions;
      if (p == QUEEN) last_queen_promotion = m;
    }
    if (promotion == NONE && pawn_moves > 1) {
      if (last_queen_promotion != INVALID && pawn_moves - under_promotions == 1)
        return last_queen_promotion;
    } else if (pawn_moves == 1) {
      return last_pawn_move;
    }
  }
  if (survivors == 1) {
    for (int i = 0; i < n; ++i)
      if (moves[i] != INVALID) return moves[i];
  }
  reason = mpAmbiguous;
  return INVALID;
}
