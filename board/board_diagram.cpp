// Board diagram and the castling and en-passant texts of its detail lines.
#include <string>

#include "board/board.h"
#include "board/move_notation.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"

namespace {

// Castling text of each rights set: the letters of the rights held, in the
// order K, Q, k, q.
constexpr const char* castling_texts[16] = {"",  "K",  "Q",  "KQ",  "k",  "Kk",  "Qk",  "KQk",
                                            "q", "Kq", "Qq", "KQq", "kq", "Kkq", "Qkq", "KQkq"};

// Each entry holds a two-character square name plus a terminating zero, so one row can be handed
// out as a C string.
struct SquareNames {
  char name[64][3];
};

// The file letter comes from the low three bits and the rank digit from the high three; s = 28
// gives file 4 and rank 3, so "e4".
constexpr SquareNames MakeSquareNames() {
  SquareNames names{};
  for (int s = 0; s < 64; ++s) {
    names.name[s][0] = char('a' + (s & 7));
    names.name[s][1] = char('1' + (s >> 3));
    names.name[s][2] = 0;
  }
  return names;
}

// Built at compile time, so the names that EnPassantText returns stay valid for the whole run.
constexpr SquareNames square_names = MakeSquareNames();

// Indexed by the absolute piece code: entry 0 is a blank, and 1 to 6 give P N B R Q K.
constexpr const char* piece_letters = " PNBRQK";
constexpr const char* separator_line = "    +---+---+---+---+---+---+---+---+\n";

}  // namespace

const char* BOARD::CastlingText() const {
  const int rights = plies[ply].castling & 15;
  // An empty rights set prints the shared none text rather than the table's first entry.
  return rights ? castling_texts[rights] : ZoraxTexts::BOARD_NONE.c_str();
}

const char* BOARD::EnPassantText() const {
  const int square = plies[ply].en_passant_square;
  // Square 0 stands for no en-passant square. The mask keeps any other value inside the 64 names,
  // so square 20 prints "e3".
  return square ? square_names.name[square & 63] : ZoraxTexts::BOARD_NONE.c_str();
}

void BOARD::Print(bool with_details) const {
  OutputLock lock;
  // Ranks print from 8 down to 1, which puts white's side at the bottom.
  for (int rank = 7; rank >= 0; --rank) {
    PrintPiece(separator_line);
    PrintPiece("  ");
    PrintPiece(char('1' + rank));
    PrintPiece(" |");
    for (int file = 0; file < 8; ++file) {
      const int code = squares[rank * 8 + file];
      // Each cell is four characters wide to line up with the separator. Code 5 prints " *Q|" and
      // code -5 prints " Q |", so an asterisk marks a white piece.
      if (code > 0) {
        PrintPiece(" *");
        PrintPiece(piece_letters[code]);
        PrintPiece("|");
      } else if (code < 0) {
        PrintPiece(" ");
        PrintPiece(piece_letters[-code]);
        PrintPiece(" |");
      } else {
        PrintPiece("   |");
      }
    }
    PrintPiece("\n");
  }
  PrintPiece(separator_line);
  PrintPiece("      a   b   c   d   e   f   g   h\n");
  if (with_details) {
    PrintPiece(ZoraxTexts::BOARD_CASTLE_POSSIBILITIES);
    PrintPiece(": ");
    PrintPiece(CastlingText());
    PrintPiece("\n");
    PrintPiece(ZoraxTexts::BOARD_SIDE_ON_MOVE);
    PrintPiece(": ");
    PrintPiece(side_to_move == WHITE ? "white" : "black");
    PrintPiece("; ");
    PrintPiece(ZoraxTexts::BOARD_EN_PASSANT_SQUARE);
    PrintPiece(": ");
    PrintPiece(EnPassantText());
    PrintPiece("\n");
  }
}
