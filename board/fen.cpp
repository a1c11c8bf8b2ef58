/*
 * Reads and writes FEN text. ParseFENFields splits the text into words, pads the four-word form to
 * six and checks each field with a parser of its own, throwing UserBoard::io_error on malformed
 * text. ParseFEN then sets up a BOARD, sets its clock and judges the game state, and touches its
 * outputs only at the end. PositionToFEN writes the placement from rank 8 down to rank 1 and takes
 * the other fields from the current ply record. The UserBoard members move between a FEN and the
 * game by way of start_ply_offset and the number of played moves.
 */
#include "board/fen.h"

#include <istream>
#include <ostream>
#include <vector>

#include "board/game_state.h"
#include "board/move_notation.h"
#include "board/stream_exception_guard.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"

namespace {

// Piece codes run from -6 to 6 and each code's letter stands at index code + 6, so negative codes
// give lower-case letters, 0 gives '.', 1 gives 'P' and -6 gives 'k'.
char PieceLetter(int code) {
  static const char letters[] = "kqrbnp.PNBRQK";
  return letters[code + 6];
}

// Piece code of a FEN letter, 0 for any other character.
int PieceCodeOfLetter(char c) {
  switch (c) {
    case 'P':
      return PieceCode(WHITE, PAWN);
    case 'N':
      return PieceCode(WHITE, KNIGHT);
    case 'B':
      return PieceCode(WHITE, BISHOP);
    case 'R':
      return PieceCode(WHITE, ROOK);
    case 'Q':
      return PieceCode(WHITE, QUEEN);
    case 'K':
      return PieceCode(WHITE, KING);
    case 'p':
      return PieceCode(BLACK, PAWN);
    case 'n':
      return PieceCode(BLACK, KNIGHT);
    case 'b':
      return PieceCode(BLACK, BISHOP);
    case 'r':
      return PieceCode(BLACK, ROOK);
    case 'q':
      return PieceCode(BLACK, QUEEN);
    case 'k':
      return PieceCode(BLACK, KING);
    default:
      return 0;
  }
}

// Walks the ranks from a8. Each piece or digit advances index, and '/' steps back 16, from one
// past the rank's end to the start of the rank below: after "rnbqkbnr" index 64 becomes 48, a7.
// The rank test refuses a piece that a short or long rank would shift into another rank. Empty
// squares are not written, so the caller passes squares already zeroed.
void ParsePlacement(const std::string& word, std::int8_t squares[64]) {
  // 64-bit so that no run of digits can overflow; a piece lands only on 0..63.
  std::int64_t index = A8;
  std::int64_t rank = 7;
  for (char c : word) {
    if (c == '/') {
      index -= 16;
      rank -= 1;
    } else if (c >= '0' && c <= '9') {
      index += DigitValue(c);
    } else if (const int code = PieceCodeOfLetter(c)) {
      if (index < 0 || index > 63 || index / 8 != rank) throw UserBoard::io_error();
      squares[index] = static_cast<std::int8_t>(code);
      ++index;
    } else {
      throw UserBoard::io_error();
    }
  }
}

int ParseSide(const std::string& word) {
  if (word == "w") return WHITE;
  if (word == "b") return BLACK;
  throw UserBoard::io_error();
}

int ParseCastling(const std::string& word) {
  if (word == "-") return NO_CASTLING;
  int rights = 0;
  bool first = true;
  for (char c : word) {
    // Each letter only in the order K, Q, k, q and at most once.
    switch (c) {
      case 'K':
        // K must be the first letter, which also refuses a second K.
        if (!first) throw UserBoard::io_error();
        rights |= WHITE_KING_SIDE;
        break;
      case 'Q':
        // Any right that comes after Q in the order already being set means Q is late or repeated,
        // e.g. "kQ" fails here.
        if (rights & (WHITE_QUEEN_SIDE | BLACK_KING_SIDE | BLACK_QUEEN_SIDE))
          throw UserBoard::io_error();
        rights |= WHITE_QUEEN_SIDE;
        break;
      case 'k':
        if (rights & (BLACK_KING_SIDE | BLACK_QUEEN_SIDE)) throw UserBoard::io_error();
        rights |= BLACK_KING_SIDE;
        break;
      case 'q':
        if (rights & BLACK_QUEEN_SIDE) throw UserBoard::io_error();
        rights |= BLACK_QUEEN_SIDE;
        break;
      default:
        throw UserBoard::io_error();
    }
    first = false;
  }
  return rights;
}

// The square, or 0 for "-". The rank is tested by the set-up.
int ParseEnPassant(const std::string& word) {
  if (word == "-") return 0;
  if (word.size() != 2 || !IsFileLetter(word[0]) || !IsRankDigit(word[1]))
    throw UserBoard::io_error();
  return SquareFromText(word[0], word[1]);
}

// Both a text that StringToInt cannot read and a value outside low..high become io_error, so
// callers see one exception type for every bad number field.
int ParseNumber(const std::string& word, int low, int high) {
  int value;
  try {
    value = StringToInt(word);
  } catch (const string_conversion_error&) {
    throw UserBoard::io_error();
  }
  if (value < low || value > high) throw UserBoard::io_error();
  return value;
}

}  // namespace

FENFields ParseFENFields(const std::string& text) {
  // 1. Words.
  std::vector<std::string> words;
  try {
    words = ZoraxUtils::tokenize(text, ZoraxTexts::WHITESPACE, "\"'", "\"'", "");
  } catch (const ZoraxUtils::tokenize_exception&) {
    // A quote without its closing partner is malformed text like any other.
    throw UserBoard::io_error();
  }
  // The four-word form lacks the clock and the move number, which default to 0 and 1; any count
  // other than four or six is malformed.
  if (words.size() == 4) {
    words.push_back("0");
    words.push_back("1");
  }
  if (words.size() != 6) throw UserBoard::io_error();

  // 2. to 7. The fields.
  FENFields fields;
  ParsePlacement(words[0], fields.squares);
  fields.side = ParseSide(words[1]);
  fields.castling = ParseCastling(words[2]);
  fields.en_passant = ParseEnPassant(words[3]);
  // The clock is accepted up to 100, the value at which UpdateGameState declares the fifty-move
  // draw.
  fields.half_move_clock = ParseNumber(words[4], 0, 100);
  // The upper bound keeps start_ply_offset in 32 bits: move 1073741824 with black to move gives 2
  // * 1073741823 + 1 = 2147483647.
  fields.full_move_number = ParseNumber(words[5], 1, MAX_FULL_MOVE_NUMBER);

  // a1 would read as "no square" in the BOARD: like every other square of the first rank it is
  // no en-passant square.
  if (words[3] != "-" && fields.en_passant == A1) throw UserBoard::invalid_position();
  return fields;
}

void ParseFEN(const std::string& text, BoardWithState& position, std::int32_t& start_ply_offset) {
  const FENFields fields = ParseFENFields(text);

  // 8. The position.
  BoardWithState parsed;
  // SetUp judges placement, side, en-passant square and castling rights together; a false return
  // is the invalid_position case.
  if (!parsed.board.SetUp(fields.squares, fields.side, fields.en_passant, fields.castling))
    throw UserBoard::invalid_position();

  // 9. to 11. Clock, history fillers and the state by the rules.
  parsed.board.SetHalfMoveClock(fields.half_move_clock);
  // The state starts as not over with reason unknown ({0, 9}). With the empty key list the
  // repetition rule cannot fire at a set-up, while material, mate, stalemate and the clock still
  // can.
  parsed.state = GameState{0, 9};
  UpdateGameState(parsed.board, parsed.state, PositionKeyList());

  position = parsed;
  // Plies played before the position: move 10 with black to move gives 2 * 9 + 1 = 19.
  start_ply_offset = 2 * (fields.full_move_number - 1) + fields.side;
}

// A run of empty squares becomes one digit, flushed at the next piece or at the rank's end. The
// castling letters come out in the order K, Q, k, q that ParseCastling accepts.
std::string PositionToFEN(const BOARD& position, std::int64_t full_move_number) {
  std::string fen;
  fen.reserve(80);
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = position.squares[rank * 8 + file];
      if (code == 0) {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += PieceLetter(code);
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  const PlyRecord& ply = position.Current();
  fen += position.side_to_move == WHITE ? " w " : " b ";
  if (ply.castling == NO_CASTLING) fen += '-';
  if (ply.castling & WHITE_KING_SIDE) fen += 'K';
  if (ply.castling & WHITE_QUEEN_SIDE) fen += 'Q';
  if (ply.castling & BLACK_KING_SIDE) fen += 'k';
  if (ply.castling & BLACK_QUEEN_SIDE) fen += 'q';
  fen += ' ';
  // En-passant square 0 is the BOARD's none and prints as "-".
  fen += ply.en_passant_square ? SquareName(ply.en_passant_square) : std::string("-");
  fen += ' ';
  fen += ToString(int(ply.half_move_clock));
  fen += ' ';
  fen += ToString(full_move_number);
  return fen;
}

std::string UserBoard::GetFEN() const {
  // The sum is taken in 64 bits, and the full-move number is plies / 2 + 1: offset 19 and 4 played
  // moves give 23 / 2 + 1 = 12.
  const std::int64_t plies = std::int64_t(start_ply_offset) + std::int64_t(played_moves.size());
  return PositionToFEN(current.board, plies / 2 + 1);
}

void UserBoard::WriteFEN(std::ostream& out) const {
  const std::string fen = GetFEN();
  try {
    // A std::ios::failure raised while the guard is held becomes the class's io_error.
    StreamExceptionGuard guard(out);
    out << fen << '\n';
  } catch (const std::ios::failure&) {
    throw io_error();
  }
}

void UserBoard::ReadFEN(std::istream& in) {
  std::string fen;
  try {
    StreamExceptionGuard guard(in);
    // Exactly six whitespace-separated words are read and joined by single spaces; the joined text
    // then takes the same path as SetFEN.
    for (int i = 0; i < 6; ++i) {
      std::string word;
      in >> word;
      if (i) fen += ' ';
      fen += word;
    }
  } catch (const std::ios::failure&) {
    throw io_error();
  }
  SetFEN(fen);
}

void UserBoard::SetFEN(const std::string& fen) {
  BoardWithState parsed;
  std::int32_t ply_offset = 0;
  ParseFEN(fen, parsed, ply_offset);
  // ParseFEN throws before StartGame is reached, so a rejected FEN leaves the game as it was.
  StartGame(parsed, ply_offset);
}
