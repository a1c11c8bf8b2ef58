/*
 * Turns legal moves into text (SAN, long algebraic, coordinate notation and a position-free log
 * form) and converts between squares and their names. Check signs come from the move's check bits,
 * and GivesMate replays the move on a copy to tell "#" from "+". SAN disambiguation uses
 * OtherCandidates, which keeps only the other same-kind pieces that can really reach the
 * destination. MoveToText picks the writer by style.
 */
#include "board/move_notation.h"

#include <cctype>

#include "board/move_generator.h"
#include "foundation/text_constants.h"

using ZoraxBasic::File;
using ZoraxBasic::Rank;
using ZoraxBasic::SquareBit;

namespace {

// Indexed by the piece type taken from the move; slot 0 holds NUL.
constexpr char piece_letter[7] = {0, 'P', 'N', 'B', 'R', 'Q', 'K'};

// "" without a check bit; else "#" when the reply has no legal move, "+" otherwise.
const char* CheckSign(const BOARD& board, Move move) {
  if ((move & MOVE_CHECK_BITS) == 0) return "";
  return GivesMate(board, move) ? "#" : "+";
}

// The candidates of the moving kind that can really reach the destination,
// besides the moving piece: a pinned piece only along its pin line.
SquareSet OtherCandidates(const BOARD& board, Move move) {
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const SideSet& own = board.Own();
  // 1. Pieces of the kind and side that attack the destination.
  const SquareSet candidates = board.AttackersOf(to) & own.*side_set_piece[MovingPiece(move)];
  // 2. One candidate: no ambiguity.
  if (!ZoraxBasic::MoreThanOne(candidates)) return 0;
  // 3. Pinned candidates count only along their pin line.
  const int king = own.king_square;
  // Pins are computed only when two or more candidates exist, so the usual single-candidate move
  // skips this work.
  const SquareSet pinned = board.GetPinnedPieces(king, own.all, board.Enemy(), ~SquareSet{0});
  SquareSet counting = 0;
  for (SquareSet c = candidates; c;) {
    const int sq = ZoraxBasic::PopLowestSquare(c);
    if (pinned & SquareBit(sq)) {
      const int d = board_tables.direction[sq][to];
      // A pinned piece keeps counting only when its step towards the destination runs along the
      // king line in either sense. Example: king e1, pinned rook e4, destination e6: the direction
      // from e4 to e6 equals the direction from e1 to e4, so the rook counts.
      if (d != board_tables.direction[sq][king] && d != board_tables.direction[king][sq]) continue;
    }
    counting |= SquareBit(sq);
  }
  // 4. The others.
  return counting & ~SquareBit(from);
}

}  // namespace

NotationStyle& DefaultNotationStyle() {
  // A function-local static, initialised once on the first call and shared through the returned
  // reference.
  static NotationStyle style = NOTATION_SAN;
  return style;
}

bool IsFileLetter(char c) {
  const int u = std::toupper(static_cast<unsigned char>(c));
  return u >= 'A' && u <= 'H';
}

bool IsRankDigit(char c) {
  return c >= '1' && c <= '8';
}

int FileFromLetter(char c) {
  // No range check is made, so callers test IsFileLetter first; other characters give values
  // outside 0..7.
  return std::toupper(static_cast<unsigned char>(c)) - 'A';
}

int RankFromDigit(char c) {
  return c - '1';
}

Square SquareFromText(char file_letter, char rank_digit) {
  // Square index is file + 8 * rank, so e4 gives 4 + 8 * 3 = 28.
  return FileFromLetter(file_letter) + 8 * RankFromDigit(rank_digit);
}

char FileLetter(int file) {
  return char('a' + file);
}

char RankDigit(int rank) {
  return char('1' + rank);
}

std::string SquareName(Square square) {
  return std::string{FileLetter(File(square)), RankDigit(Rank(square))};
}

bool GivesMate(const BOARD& board, Move move) {
  // The copy keeps the caller's board untouched. An empty reply list also occurs in stalemate, so
  // CheckSign calls this only for moves with a check bit.
  BOARD after(board);
  after.MakeMove(move);
  Move buffer[MAX_MOVES + 1];
  return GenerateLegalMoves(buffer, after, GEN_EVERYTHING) == buffer;
}

bool CastlingMoveText(const BOARD& board, Move move, std::string& text) {
  if (MovingPiece(move) != KING) return false;
  const int from = MoveFrom(move), to = MoveTo(move);
  // A king moving two squares along its rank is castling: e1 (4) to g1 (6) is from + 2, so short.
  if (to == from + 2)
    text = ZoraxTexts::CASTLING_SHORT;
  else if (to == from - 2)
    text = ZoraxTexts::CASTLING_LONG;
  else
    return false;
  text += CheckSign(board, move);
  return true;
}

std::string MoveToSAN(const BOARD& board, Move move) {
  std::string text;
  // 1. Castling.
  if (CastlingMoveText(board, move, text)) return text;
  const int from = MoveFrom(move), to = MoveTo(move);
  const int piece = MovingPiece(move);
  // 2.1 Piece letter.
  if (piece != PAWN) text += piece_letter[piece];
  // 3. Disambiguation of knights, bishops, rooks and queens.
  bool add_file = piece == PAWN && CapturedPiece(move) != 0;
  bool add_rank = false;
  if (piece >= KNIGHT && piece <= QUEEN) {
    const SquareSet others = OtherCandidates(board, move);
    if (others) {
      const SquareSet file_mask = 0x0101010101010101ull << File(from);
      const SquareSet rank_mask = 0xffull << (8 * Rank(from));
      // When no other candidate shares the origin file, the file alone decides. Otherwise the rank
      // is added, and the file as well when another candidate shares the rank too. Example: rooks
      // a1 and a5 both reaching a3 share the a file, so the text is R1a3.
      if (!(others & file_mask)) {
        add_file = true;
      } else {
        add_rank = true;
        add_file = (others & rank_mask) != 0;
      }
    }
  }
  // 2.2 - 2.7
  if (add_file) text += FileLetter(File(from));
  if (add_rank) text += RankDigit(Rank(from));
  if (CapturedPiece(move)) text += 'x';
  text += SquareName(to);
  if (PromotionPiece(move)) {
    text += '=';
    text += piece_letter[PromotionPiece(move)];
  }
  text += CheckSign(board, move);
  return text;
}

std::string MoveToLongAlgebraic(const BOARD& board, Move move) {
  std::string text;
  if (CastlingMoveText(board, move, text)) return text;
  // Unlike MoveToLongText, pawns keep their letter here, as in Pe2-e4.
  text += piece_letter[MovingPiece(move)];
  text += SquareName(MoveFrom(move));
  text += CapturedPiece(move) ? 'x' : '-';
  text += SquareName(MoveTo(move));
  if (PromotionPiece(move)) {
    text += '=';
    text += piece_letter[PromotionPiece(move)];
  }
  text += CheckSign(board, move);
  return text;
}

std::string MoveToCoordinateText(Move move) {
  std::string text = SquareName(MoveFrom(move)) + SquareName(MoveTo(move));
  const int promotion = PromotionPiece(move);
  // A queen promotion writes no letter, so a bare e7e8 stands for the queen.
  if (promotion >= KNIGHT && promotion <= ROOK) text += piece_letter[promotion];
  return text;
}

std::string MoveToLongText(Move move) {
  if (move == INVALID) return "<null-move>";
  std::string text;
  const int from = MoveFrom(move), to = MoveTo(move);
  // Without a board, a king step of distance 2 is read as castling, and the g file (6) makes it
  // the short one.
  if (MovingPiece(move) == KING && board_tables.distance[from][to] == 2) {
    text = File(to) == 6 ? ZoraxTexts::CASTLING_SHORT : ZoraxTexts::CASTLING_LONG;
  } else {
    if (MovingPiece(move) != PAWN) text += piece_letter[MovingPiece(move)];
    text += SquareName(from);
    text += CapturedPiece(move) ? 'x' : '-';
    text += SquareName(to);
    if (PromotionPiece(move)) {
      text += '=';
      text += piece_letter[PromotionPiece(move)];
    }
  }
  // With no position there is no mate test, so any check bit gives "+".
  if (move & MOVE_CHECK_BITS) text += '+';
  return text;
}

std::string MoveToText(const BOARD& board, Move move, NotationStyle style) {
  if (style == NOTATION_SAN) return MoveToSAN(board, move);
  if (style == NOTATION_LONG_ALGEBRAIC) return MoveToLongAlgebraic(board, move);
  // Any style other than 1 or 2 falls through to coordinate text.
  return MoveToCoordinateText(move);
}
