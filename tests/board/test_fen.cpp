// FEN reading and writing of the game record and of the position.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "board/fen.h"
#include "board/game_state.h"
#include "board/move_generator.h"
#include "board/user_board.h"

namespace {

// Reading the FEN back gives the same text and the same position.
void ExpectFenRoundTrip(const UserBoard& game) {
  // Writes the game's FEN, reads it into a fresh UserBoard and writes it again. Beyond equal text,
  // the state that reading rebuilds must match the game's own: both hash keys, the rights, the
  // en-passant square, the clock, the check flag and the material.
  const std::string fen = game.GetFEN();
  UserBoard copy(fen);
  EXPECT_EQ(copy.GetFEN(), fen);
  const BOARD& a = game.CurrentBoard();
  const BOARD& b = copy.CurrentBoard();
  EXPECT_EQ(a.Key(), b.Key()) << fen;
  EXPECT_EQ(a.Current().pawn_key, b.Current().pawn_key) << fen;
  EXPECT_EQ(a.Current().castling, b.Current().castling) << fen;
  EXPECT_EQ(a.Current().en_passant_square, b.Current().en_passant_square) << fen;
  EXPECT_EQ(a.Current().half_move_clock, b.Current().half_move_clock) << fen;
  EXPECT_EQ(a.Current().in_check, b.Current().in_check) << fen;
  EXPECT_EQ(a.Current().material, b.Current().material) << fen;
}

// One step of a scripted game: the move text as ParseAndMakeMove reads it, and the exact FEN the
// record must write after that move.
struct GamePly {
  const char* move;
  const char* fen;  // after the move
};

// En passant (both squares set and an en-passant capture), both castlings, captures that
// reset the clock, quiet moves that raise it.
const GamePly kItalianLikeGame[] = {
    {"e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
    {"d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"},
    {"e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2"},
    {"f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
    {"exf6", "rnbqkbnr/ppp1p1pp/5P2/3p4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
    {"Nxf6", "rnbqkb1r/ppp1p1pp/5n2/3p4/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 4"},
    {"Nf3", "rnbqkb1r/ppp1p1pp/5n2/3p4/8/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 4"},
    {"Nc6", "r1bqkb1r/ppp1p1pp/2n2n2/3p4/8/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 5"},
    {"Bb5", "r1bqkb1r/ppp1p1pp/2n2n2/1B1p4/8/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 5"},
    {"Be6", "r2qkb1r/ppp1p1pp/2n1bn2/1B1p4/8/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 6"},
    {"O-O", "r2qkb1r/ppp1p1pp/2n1bn2/1B1p4/8/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 6"},
    {"Qd7", "r3kb1r/pppqp1pp/2n1bn2/1B1p4/8/5N2/PPPP1PPP/RNBQ1RK1 w kq - 6 7"},
    {"d3", "r3kb1r/pppqp1pp/2n1bn2/1B1p4/8/3P1N2/PPP2PPP/RNBQ1RK1 b kq - 0 7"},
    {"O-O-O", "2kr1b1r/pppqp1pp/2n1bn2/1B1p4/8/3P1N2/PPP2PPP/RNBQ1RK1 w - - 1 8"},
    {"Bxc6", "2kr1b1r/pppqp1pp/2B1bn2/3p4/8/3P1N2/PPP2PPP/RNBQ1RK1 b - - 0 8"},
    {"bxc6", "2kr1b1r/p1pqp1pp/2p1bn2/3p4/8/3P1N2/PPP2PPP/RNBQ1RK1 w - - 0 9"},
};

// Rook moves and a rook capture on a corner take single castling rights away.
const GamePly kRookGame[] = {
    {"Rg1", "r3k2r/8/8/8/8/8/8/R3K1R1 b Qkq - 1 1"},
    {"Rxa1+", "4k2r/8/8/8/8/8/8/r3K1R1 w k - 0 2"},
    {"Ke2", "4k2r/8/8/8/8/8/4K3/r5R1 b k - 1 2"},
    {"Kf8", "5k1r/8/8/8/8/8/4K3/r5R1 w - - 2 3"},
};

}  // namespace

TEST(Fen, StartPositionReadsAndWritesBack) {
  UserBoard game;
  // A default UserBoard holds the start position, and the same position read from text must give
  // the same key.
  EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
  UserBoard read(START_POSITION_FEN);
  EXPECT_EQ(read.GetFEN(), START_POSITION_FEN);
  EXPECT_EQ(read.CurrentBoard().Key(), game.CurrentBoard().Key());
  // White to move at move 1 is ply offset 0.
  EXPECT_EQ(read.StartPlyOffset(), 0);
}

// Each table is replayed from its own start text. After every move the written FEN must equal the
// table's text and survive a round trip.
TEST(Fen, PositionsAlongGamesWriteAndReadBack) {
  struct Case {
    const char* start;
    const GamePly* plies;
    std::size_t count;
  };
  const Case cases[] = {
      {START_POSITION_FEN.c_str(), kItalianLikeGame, std::size(kItalianLikeGame)},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", kRookGame, std::size(kRookGame)},
  };
  for (const Case& c : cases) {
    UserBoard game(c.start);
    for (std::size_t i = 0; i < c.count; ++i) {
      game.ParseAndMakeMove(c.plies[i].move);
      EXPECT_EQ(game.GetFEN(), c.plies[i].fen) << "after " << c.plies[i].move;
      ExpectFenRoundTrip(game);
    }
  }
}

// Plays six random games of at most 300 plies, each stopping once the game is over, and
// round-trips every position reached.
TEST(Fen, RandomGamesRoundTripAtEveryPly) {
  std::uint64_t seed = 12345;
  for (int g = 0; g < 6; ++g) {
    UserBoard game;
    for (int ply = 0; ply < 300 && !game.IsGameOver(); ++ply) {
      const std::vector<Move> moves = game.Current().LegalMoves();
      // A fixed seed, advanced by one multiply-add per ply, makes the games the same on every run;
      // the upper bits of the state pick the move.
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      game.MakeMove(moves[(seed >> 33) % moves.size()]);
      ExpectFenRoundTrip(game);
    }
  }
}

// Four words read as clock 0 and move 1, so the written text gains " 0 1".
TEST(Fen, FourWordsReadAsClockZeroAndMoveOne) {
  UserBoard game("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  // Black to move at move 1 is one ply after the game's start, so the offset is 1.
  EXPECT_EQ(game.StartPlyOffset(), 1);
}

TEST(Fen, MoveNumberGivesStartPlyOffset) {
  UserBoard game("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 20");
  // Black to move at move 20: 2 × (20 − 1) + 1 = 39 plies come before this one.
  EXPECT_EQ(game.StartPlyOffset(), 39);
  EXPECT_EQ(game.GetFEN(), "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 20");
  game.ParseAndMakeMove("O-O");
  // Castling is a king move without capture, so the clock rises from 7 to 8, black loses both
  // rights, and black's move completes move 20.
  EXPECT_EQ(game.GetFEN(), "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 8 21");
}

TEST(Fen, AcceptedTexts) {
  struct Case {
    const char* fen;
    const char* written;
  };
  // In "4k3/9/..." the extra square of rank 7 carries on through the later ranks, so the e1 king
  // is written on f1, while "44" and "0K7" still fill their ranks. The largest move number
  // accepted is 1073741824; for black its 2n − 1 = 2147483647 is exactly the largest signed 32-bit
  // value.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"},
      {"r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1", "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
      {"4k2r/8/8/8/8/8/8/R3K3 w Qk - 0 1", "4k2r/8/8/8/8/8/8/R3K3 w Qk - 0 1"},
      // En passant in upper case, tabs and line breaks between the words.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\tb KQkq E3\n0\r\n1",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      // A short last rank and runs of digits that miscount empty squares.
      {"4k3/8/8/8/8/8/8/4K w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"4k3/9/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/5K2 w - - 0 1"},
      {"4k3/44/8/8/8/8/8/0K7 w - - 0 1", "4k3/8/8/8/8/8/8/K7 w - - 0 1"},
      // Quotes group words as the tokenizer does.
      {"4k3/8/8/8/8/8/8/4K3 \"w\" - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      // Clock 100 is the largest; leading zeros are numbers.
      {"4k3/8/8/8/8/8/8/4K2R w K - 100 60", "4k3/8/8/8/8/8/8/4K2R w K - 100 60"},
      {"4k3/8/8/8/8/8/8/4K2R w K - 007 0012", "4k3/8/8/8/8/8/8/4K2R w K - 7 12"},
      {"4k3/8/8/8/8/8/8/4K2R b K - 0 1073741824", "4k3/8/8/8/8/8/8/4K2R b K - 0 1073741824"},
  };
  // A refusal thrown as UserBoard::user_exception counts as a failure for that one text, and the
  // loop goes on with the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    try {
      UserBoard game(c.fen);
      EXPECT_EQ(game.GetFEN(), c.written);
    } catch (const UserBoard::user_exception&) {
      ADD_FAILURE() << "refused";
    }
  }
}

TEST(Fen, MalformedTextsAreIoErrors) {
  // Each text breaks the form of a FEN: the word count, a letter, a square name, a number, the
  // placement or the quoting. For white at 1073741825, 2n − 1 = 2147483649 already lies past
  // 2147483647.
  const char* const cases[] = {
      "",
      "4k3/8/8/8/8/8/8/4K3 w - -  0",         // five words
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra",  // seven words
      "4k3/8/8/8/8/8/8/4K3 w",                // two words
      // Castling letters out of order, repeated, mixed with "-", unknown.
      "4k3/8/8/8/8/8/8/R3K2R w QK - 0 1",
      "4k3/8/8/8/8/8/8/R3K2R w KK - 0 1",
      "r3k3/8/8/8/8/8/8/R3K3 w kQ - 0 1",
      "4k3/8/8/8/8/8/8/4K2R w K- - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w -- - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w x - 0 1",
      // Side to move.
      "4k3/8/8/8/8/8/8/4K3 W - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 wb - - 0 1",
      // En passant.
      "4k3/8/8/8/8/8/8/4K3 w - e9 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - e 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - e3x 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - i3 0 1",
      // Clock and move number.
      "4k3/8/8/8/8/8/8/4K3 w - - 101 1",
      "4k3/8/8/8/8/8/8/4K3 w - - -1 1",
      "4k3/8/8/8/8/8/8/4K3 w - - +1 1",
      "4k3/8/8/8/8/8/8/4K3 w - - x 1",
      "4k3/8/8/8/8/8/8/4K3 w - - 0 0",
      "4k3/8/8/8/8/8/8/4K3 w - - 0 -3",
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1x",
      // Too large for the ply counter (2 n - 1 beyond 32 bits), and beyond int itself.
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1073741825",
      "4k3/8/8/8/8/8/8/4K3 b - - 0 2147483647",
      "4k3/8/8/8/8/8/8/4K3 b - - 0 99999999999999999999",
      // Placement: a piece beyond the eighth square of its rank, a "/" after a short rank
      // followed by a piece, an unknown letter, a piece below rank 1.
      "4k3/8/8/8/8/8/8/4K3R w - - 0 1",
      "4k3/8/8/8/8/8/8/8K w - - 0 1",
      "4k3/8/7/p7/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/4X3 w - - 0 1",
      "4k3/8/8/8/8/8/8/4K3/K w - - 0 1",
      "99999999999999999999999999999999k/8/8/8/8/8/8/4K3 w - - 0 1",
      // An unterminated quote.
      "\"4k3/8/8/8/8/8/8/4K3 w - - 0 1",
  };
  for (const char* fen : cases) {
    SCOPED_TRACE(fen);
    UserBoard game;
    // A move is played first, so a partly applied read would show in the FEN or in the move list.
    game.ParseAndMakeMove("e4");
    // Errors of form throw io_error; illegal but well-formed positions throw invalid_position, as
    // tested below.
    EXPECT_THROW(game.SetFEN(fen), UserBoard::io_error);
    // Nothing of the record changed.
    EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(game.PlayedMoves().size(), 1u);
  }
}

TEST(Fen, IllegalPositionsAreInvalidPositions) {
  // Each text is well formed but describes a position that cannot stand. SetFEN must throw
  // invalid_position and leave the fresh game at the start.
  const char* const cases[] = {
      "8/8/8/8/8/8/8/8 w - - 0 1",        // no kings
      "4k3/8/8/8/8/8/8/8 w - - 0 1",      // no white king
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",   // two white kings
      "4k3/8/8/8/8/8/8/4K3 w K - 0 1",    // right without its rook
      "4k3/8/8/8/8/8/8/4K2R w - e3 0 1",  // en passant on the wrong rank
      "4k3/8/8/8/8/8/8/4K2R b - e3 0 1",  // e3 without the pawn that passed it
      "4k3/8/8/8/8/8/8/4K2R w - a1 0 1",  // a1 is no square at all here
      "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",   // pawn on rank 1
      "4k2R/8/8/8/8/8/8/4K3 w - - 0 1",   // side not to move in check
  };
  for (const char* fen : cases) {
    SCOPED_TRACE(fen);
    UserBoard game;
    EXPECT_THROW(game.SetFEN(fen), UserBoard::invalid_position);
    EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
  }
}

TEST(Fen, FieldsAreReadWithoutJudgingThePosition) {
  // A pawn on rank 1, a right without its rook, e3 without its pawn.
  const FENFields fields = ParseFENFields("4k3/8/8/8/8/8/8/P3K3 b Kq e3 7 20");
  int pieces = 0;
  for (int square = 0; square < 64; ++square) pieces += fields.squares[square] != 0;
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(fields.squares[A1], PAWN);
  EXPECT_EQ(fields.squares[E1], KING);
  EXPECT_EQ(fields.squares[E8], -KING);
  EXPECT_EQ(fields.side, BLACK);
  EXPECT_EQ(fields.castling, WHITE_KING_SIDE | BLACK_QUEEN_SIDE);
  EXPECT_EQ(fields.en_passant, E3);
  EXPECT_EQ(fields.half_move_clock, 7);
  EXPECT_EQ(fields.full_move_number, 20);
  // "-" reads as en_passant 0, and a four-word text is accepted here too.
  EXPECT_EQ(ParseFENFields("4k3/8/8/8/8/8/8/4K3 w - -").en_passant, 0);
  // Errors of form still throw io_error at this level.
  EXPECT_THROW(ParseFENFields("4k3/8/8/8/8/8/8/4K3 w KK - 0 1"), UserBoard::io_error);
  // An en-passant a1 is refused here already, and as invalid_position rather than io_error.
  EXPECT_THROW(ParseFENFields("4k3/8/8/8/8/8/8/4K3 w - a1 0 1"), UserBoard::invalid_position);
}

// Reading a position also judges whether the game has ended. A lone knight cannot mate, a clock of
// 100 ends the game by the fifty-move rule, black has no move and is not in check, and white is
// mated. With a clock of 99 the game stays open.
TEST(Fen, FinishedGamesAreJudgedOnReading) {
  struct Case {
    const char* fen;
    GameState state;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4KN2 b - - 0 1", {grDraw, rrInsufficientMaterial}},
      {"4k3/8/8/8/8/8/8/4K2R w K - 100 80", {grDraw, rrFiftyMoveRule}},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {grDraw, rrStalemate}},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", {grBlackWins, rrMate}},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 99 80", {grNotOver, rrUnknown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    UserBoard game(c.fen);
    EXPECT_EQ(game.CurrentState().result, c.state.result);
    EXPECT_EQ(game.CurrentState().reason, c.state.reason);
  }
}

// A clock of 10 fills the history with ten placeholder keys, 1 to 10. IsDrawByRule must not count
// any of them as a repetition of this position.
TEST(Fen, ClockFillsTheHistorySoNoEarlierPositionRepeats) {
  UserBoard game("4k3/8/8/8/8/8/8/R3K3 w Q - 10 30");
  const BOARD& board = game.CurrentBoard();
  EXPECT_EQ(board.Current().half_move_clock, 10);
  // key_history starts right after the ten placeholder entries.
  EXPECT_EQ(board.key_history, board.key_store + 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(board.key_store[i], std::uint64_t(i + 1));
  EXPECT_FALSE(board.IsDrawByRule());
}

TEST(Fen, WriteFenWritesTheTextAndALineFeed) {
  UserBoard game;
  game.ParseAndMakeMove("Nf3");
  std::ostringstream out;
  game.WriteFEN(out);
  // WriteFEN adds a line feed. Nf3 raises the clock to 1 while the move number stays 1.
  EXPECT_EQ(out.str(), "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1\n");
  // The stream's exception mask is as it was before the call.
  EXPECT_EQ(out.exceptions(), std::ios::goodbit);
}

TEST(Fen, WriteFenReportsAFailedStream) {
  UserBoard game;
  std::ostringstream out;
  // A stream already in the bad state makes WriteFEN throw io_error, and the mask still comes back
  // unchanged.
  out.setstate(std::ios::badbit);
  EXPECT_THROW(game.WriteFEN(out), UserBoard::io_error);
  EXPECT_EQ(out.exceptions(), std::ios::goodbit);
}

// ReadFEN skips leading blanks, takes six words across tabs and line breaks, and leaves the rest
// of the stream unread.
TEST(Fen, ReadFenReadsSixWordsAcrossLines) {
  std::istringstream in("  4k3/8/8/8/8/8/8/4K2R w\nK - 3\n\t17 trailing words");
  UserBoard game;
  game.ReadFEN(in);
  EXPECT_EQ(game.GetFEN(), "4k3/8/8/8/8/8/8/4K2R w K - 3 17");
  std::string rest;
  in >> rest;
  // The word after the sixth is still in the stream.
  EXPECT_EQ(rest, "trailing");
  EXPECT_EQ(in.exceptions(), std::ios::goodbit);
}

// A failed read throws, keeps the game's moves and leaves the stream's exception mask as it was.
TEST(Fen, ReadFenFailures) {
  {
    // Four words only: the stream ends before the sixth.
    std::istringstream in("4k3/8/8/8/8/8/8/4K2R w K -");
    UserBoard game;
    game.ParseAndMakeMove("d4");
    EXPECT_THROW(game.ReadFEN(in), UserBoard::io_error);
    EXPECT_EQ(game.PlayedMoves().size(), 1u);
    EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  }
  {
    // A four-word FEN takes the next two words of the stream.
    std::istringstream in("4k3/8/8/8/8/8/8/4K2R w K -\n8/8/8/8/8/8/8/8 w - - 0 1");
    // The next FEN's placement and "w" become clock and move number, which are not numbers, so the
    // read is malformed.
    UserBoard game;
    EXPECT_THROW(game.ReadFEN(in), UserBoard::io_error);
  }
  {
    // A well-formed text without a white king throws invalid_position, not io_error.
    std::istringstream in("4k3/8/8/8/8/8/8/8 w - - 0 1");
    UserBoard game;
    EXPECT_THROW(game.ReadFEN(in), UserBoard::invalid_position);
    EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  }
}

TEST(Fen, StreamExceptionSettingIsRestored) {
  std::istringstream in("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  in.exceptions(std::ios::badbit);
  UserBoard game;
  // After a successful read the caller's badbit mask is in place again.
  game.ReadFEN(in);
  EXPECT_EQ(in.exceptions(), std::ios::badbit);
}

// --- The position's wrappers ---

TEST(BoardFen, SetFenErrorsKeepThePosition) {
  // BOARD::SetFEN reports both malformed text and illegal positions as BOARD::invalid_position,
  // told apart by the message, which quotes the text in angle brackets.
  BOARD board;
  board.SetFEN("4k3/8/8/8/8/8/8/4K2R w K - 5 9");
  const std::uint64_t key = board.Key();
  struct Case {
    std::string fen;
    std::string message;
  };
  const Case cases[] = {
      {"8/8/8/8/8/8/8/8 w - - 0 1", "invalid position: <8/8/8/8/8/8/8/8 w - - 0 1>"},
      {"no fen at all", "malformed FEN string: <no fen at all>"},
      {"\"8/8", "malformed FEN string: <\"8/8>"},
  };
  for (const Case& c : cases) {
    try {
      board.SetFEN(c.fen);
      ADD_FAILURE() << c.fen << " accepted";
    } catch (const BOARD::invalid_position& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(board.Key(), key);
    // Failed calls leave key and text as before. BOARD writes move number 1 whatever number was
    // read, so "5 9" comes back as "5 1".
    EXPECT_EQ(board.GetFEN(), "4k3/8/8/8/8/8/8/4K2R w K - 5 1");
  }
}

TEST(BoardFen, SetStartPosition) {
  BOARD board;
  board.SetStartPosition();
  EXPECT_EQ(board.GetFEN(), START_POSITION_FEN);
  EXPECT_EQ(board.ply, 0);
  EXPECT_EQ(board.Current().material, 0);
  EXPECT_EQ(board.Current().castling, ALL_CASTLING);
  EXPECT_EQ(board.Current().en_passant_square, 0);
  EXPECT_EQ(board.Current().half_move_clock, 0);
  EXPECT_EQ(board.key_history, board.key_store);
  std::uint64_t key = 0;
  // ComputeKeys builds the key from the squares, and it must equal the key SetStartPosition left.
  board.ComputeKeys(key);
  EXPECT_EQ(board.Key(), key);
}

TEST(BoardFen, GetFenOfASearchPositionAtAHigherPly) {
  BOARD board;
  board.SetStartPosition();
  for (const char* text : {"e4", "c5", "e5", "d5"}) board.MakeMove(board.ParseMove(text));
  EXPECT_EQ(board.ply, 4);
  // At ply 4, GetFEN writes d6 from black's last double step and clock 0 after a pawn move, and
  // the move number is still 1.
  EXPECT_EQ(board.GetFEN(), "rnbqkbnr/pp2pppp/8/2ppP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1");
}

TEST(BoardFen, ParseMoveErrorCarriesTheText) {
  BOARD board;
  board.SetStartPosition();
  // Standard and coordinate notation name the same move.
  EXPECT_EQ(board.ParseMove("Nf3"), board.ParseMove("g1f3"));
  // Each text names no square, names no legal move from the start, or is empty; the thrown
  // invalid_move carries the text unchanged as its message.
  for (const char* text : {"e2e9", "i2i4", "Ke2", "", "e5"}) {
    try {
      board.ParseMove(text);
      ADD_FAILURE() << text << " accepted";
    } catch (const BOARD::invalid_move& e) {
      EXPECT_EQ(e.message(), text);
    }
  }
}

TEST(BoardFenDeathTest, GetFenOfACorruptPositionEndsTheProcess) {
  BOARD board;
  const std::int8_t two_white_kings[64] = {0, 0, 0, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -6, 0, 0, 0};
  // SetUp refuses the table and returns false, and the board it leaves is the one GetFEN is then
  // called on.
  EXPECT_FALSE(board.SetUp(two_white_kings, WHITE, 0, 0));
  // The report goes to standard output and the log; the process aborts.
  EXPECT_EXIT(board.GetFEN(), testing::KilledBySignal(SIGABRT), "");
}
