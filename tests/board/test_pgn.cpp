// PGN writing and reading of the game record.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game_state.h"
#include "board/game_tags.h"
#include "board/user_board.h"

namespace {

// Reads the whole file in binary mode so that line ends compare byte for byte with what the writer
// produced; the path is the ZORAX_TEST_DATA_DIR directory plus "/pgn/".
std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(ZORAX_TEST_DATA_DIR) + "/pgn/" + name, std::ios::binary);
  // A missing file records a failure but does not stop the test; the returned text is then empty
  // and the comparison that follows fails too.
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns exactly what WritePGN put on the stream, with empty default tags unless others are
// given.
std::string Written(const UserBoard& game, const GameTags& tags = GameTags()) {
  std::ostringstream out;
  game.WritePGN(out, tags);
  return out.str();
}

// Applies the SAN moves in order, starting from the FEN's position.
UserBoard Played(const std::string& fen, const std::vector<const char*>& moves) {
  UserBoard game(fen);
  for (const char* text : moves) game.ParseAndMakeMove(text);
  return game;
}

// 33 plies, so white makes the last move, Rd8#, and the game ends in mate.
const std::vector<const char*> kOperaGame = {
    "e4",    "e5",  "Nf3",  "d6",   "d4",  "Bg4", "dxe5",  "Bxf3", "Qxf3", "dxe5",  "Bc4",
    "Nf6",   "Qb3", "Qe7",  "Nc3",  "c6",  "Bg5", "b5",    "Nxb5", "cxb5", "Bxb5+", "Nbd7",
    "O-O-O", "Rd8", "Rxd7", "Rxd7", "Rd1", "Qe6", "Bxd7+", "Nxd7", "Qb8+", "Nxb8",  "Rd8#"};

// A game of random legal moves until it ends or reaches the ply limit.
UserBoard RandomGame(const std::string& fen, std::uint64_t seed, int max_plies) {
  UserBoard game(fen);
  // Stops early when the game is over, so a game can be shorter than max_plies.
  for (int ply = 0; ply < max_plies && !game.IsGameOver(); ++ply) {
    const std::vector<Move> moves = game.Current().LegalMoves();
    // One step of a 64-bit linear congruential generator; unsigned arithmetic wraps modulo 2^64,
    // so the same seed always gives the same game.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The high bits (seed >> 33) pick the move, reduced modulo the number of legal moves.
    game.MakeMove(moves[(seed >> 33) % moves.size()]);
  }
  return game;
}

// The first movetext token of a line: a move number with its dots, then the move and a blank.
std::string FirstToken(const std::string& line) {
  std::istringstream words(line);
  std::string token, word;
  // Collects words while they end in a dot: "12. Nf3 Nc6" gives "12. Nf3 ", "1... e5" gives "1...
  // e5 ", and "Nc6 13. Bb5" gives just "Nc6 ".
  while (words >> word) {
    token += word + " ";
    if (word.back() != '.') break;
  }
  return token;
}

// Reads the text into a fresh record; the game's moves come back as next moves.
UserBoard ReadBack(const std::string& text, GameTags& tags) {
  std::istringstream in(text);
  UserBoard game;
  game.ReadPGN(in, tags);
  // Whatever exception mask ReadPGN uses while reading, the stream must come back with none set.
  EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  return game;
}

// Takes the read record by value so that RedoAllMoves can change it; before the redo it must stand
// at its start position with every move still pending.
void ExpectSameGame(const UserBoard& original, UserBoard read) {
  EXPECT_TRUE(read.PlayedMoves().empty());
  EXPECT_EQ(read.NextMoves().size(), original.PlayedMoves().size());
  // The read record's current position must be the original's start position, compared by key.
  EXPECT_EQ(read.CurrentBoard().Key(), original.Start().board.Key());
  read.RedoAllMoves();
  EXPECT_EQ(read.PlayedMoves(), original.PlayedMoves());
  EXPECT_EQ(read.PositionKeys(), original.PositionKeys());
  EXPECT_EQ(read.GetFEN(), original.GetFEN());
  EXPECT_EQ(read.CurrentState().result, original.CurrentState().result);
  EXPECT_EQ(read.CurrentState().reason, original.CurrentState().reason);
}

}  // namespace

// --- Writing ---

TEST(PgnWriter, NewGame) {
  // A fresh record with default tags must match the golden file byte for byte.
  EXPECT_EQ(Written(UserBoard()), ReadDataFile("new_game.pgn"));
}

TEST(PgnWriter, TokensAreSeparatedBySingleBlanks) {
  const std::string text = Written(Played(START_POSITION_FEN, {"e4", "e5", "Nf3"}));
  // A blank line separates tags from movetext; every token, the last move included, is followed by
  // exactly one blank, and the result stands on its own line.
  EXPECT_NE(text.find("\n\n1. e4 e5 2. Nf3 \n*\n"), std::string::npos) << text;
}

TEST(PgnWriter, TagsWrappingAndResultOfAFinishedGame) {
  GameTags tags;
  tags.event = "Paris";
  tags.site = "Paris FRA";
  tags.SetDate(1858, -1, -1);
  tags.white = "Paul Morphy";
  tags.black = "Duke Karl / Count Isouard";
  tags.fen = "8/8/8/8/8/8/8/8 w - - 0 1";  // the tags' FEN is never written
  const UserBoard game = Played(START_POSITION_FEN, kOperaGame);
  // ASSERT, so the golden comparison runs only when the game really ended with white winning.
  ASSERT_EQ(game.CurrentState().result, grWhiteWins);
  EXPECT_EQ(Written(game, tags), ReadDataFile("opera_game.pgn"));
}

TEST(PgnWriter, GameFromAFenWithBlackToMove) {
  // Four plies starting with black to move at move 20, so the movetext opens with a move number
  // followed by dots.
  const UserBoard game =
      Played("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 20", {"O-O-O", "O-O", "Rd2", "Rf2"});
  EXPECT_EQ(Written(game), ReadDataFile("black_first_from_fen.pgn"));
}

TEST(PgnWriter, SetUpPositionWithBlackToMoveStartsWithMoveOneDots) {
  BOARD position;
  // The position is set on a BOARD and handed over with SetPosition instead of being given to
  // UserBoard as a FEN.
  position.SetFEN("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  UserBoard game;
  game.SetPosition(position);
  game.ParseAndMakeMove("e5");
  game.ParseAndMakeMove("Nf3");
  EXPECT_EQ(Written(game), ReadDataFile("black_first_set_up.pgn"));
}

TEST(PgnWriter, ResultLineFollowsTheGameState) {
  struct Case {
    GameState state;
    const char* result;
  };
  // Both grNotOver and grUndecided are written as "*".
  const Case cases[] = {{{grNotOver, rrUnknown}, "*"},
                        {{grWhiteWins, rrResignation}, "1-0"},
                        {{grBlackWins, rrLostOnTime}, "0-1"},
                        {{grDraw, rrMutualAgreement}, "1/2-1/2"},
                        {{grUndecided, rrAborted}, "*"}};
  for (const Case& c : cases) {
    UserBoard game = Played(START_POSITION_FEN, {"d4"});
    // Overwrites the state after d4, so the result written can only come from the stored state and
    // not from the position.
    game.CurrentState() = c.state;
    const std::string text = Written(game);
    // The result is expected twice, in the Result tag and after the movetext.
    EXPECT_NE(text.find(std::string("[Result \"") + c.result + "\"]\n"), std::string::npos);
    EXPECT_NE(text.find(std::string("1. d4 \n") + c.result + "\n"), std::string::npos);
  }
}

TEST(PgnWriter, LongGamesWrapWithinSeventyCharacters) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const UserBoard game = RandomGame(START_POSITION_FEN, seed, 400);
    std::istringstream text(Written(game));
    std::string line;
    // Skips the tag section up to the first empty line.
    while (std::getline(text, line) && !line.empty()) {
    }
    int movetext_lines = 0;
    std::string previous;
    while (std::getline(text, line)) {
      // The result line ends the loop only when it is the last line of the text.
      if (line == ResultText(game.CurrentState().result) && text.peek() == EOF) break;
      ++movetext_lines;
      EXPECT_LE(line.size(), 70u) << line;
      EXPECT_EQ(line.back(), ' ');
      // A line is full: the first token of the next line would not have fitted.
      if (!previous.empty()) {
        // Greedy filling: with a 66-character line before it, a next token "41. Qxe5 " of 9
        // characters makes 75 > 70, so the wrap was needed.
        EXPECT_GT(previous.size() + FirstToken(line).size(), 70u) << previous;
      }
      // A move number never stands apart from its move.
      EXPECT_NE(line.substr(line.size() - 2), ". ") << line;
      previous = line;
    }
    // More than five movetext lines, so the wrapping checks above really ran.
    EXPECT_GT(movetext_lines, 5);
  }
}

TEST(PgnWriter, StreamFailureIsAnIoError) {
  std::ostringstream out;
  // The stream has already failed before writing starts.
  out.setstate(std::ios::failbit);
  // A failed stream must raise io_error instead of returning quietly, and must leave the exception
  // mask as it was.
  EXPECT_THROW(UserBoard().WritePGN(out, GameTags()), UserBoard::io_error);
  EXPECT_EQ(out.exceptions(), std::ios::goodbit);
}

// --- Reading ---

TEST(PgnReader, CommentsAndBothMoveNumberForms) {
  GameTags tags;
  tags.time_control = "40/7200";  // reset to the default by reading
  UserBoard game = ReadBack(ReadDataFile("evergreen_annotated.pgn"), tags);
  EXPECT_EQ(tags.event, "Casual game");
  EXPECT_EQ(tags.site, "Berlin GER");
  EXPECT_EQ(tags.date, "1852.??.??");
  EXPECT_EQ(tags.round, "-");
  EXPECT_EQ(tags.white, "Anderssen, Adolf");
  EXPECT_EQ(tags.black, "Dufresne, Jean");
  // Tags missing from the file come back as defaults: "?" for the time control and an empty FEN.
  EXPECT_EQ(tags.time_control, "?");
  EXPECT_EQ(tags.fen, "");
  EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
  EXPECT_TRUE(game.PlayedMoves().empty());
  // After reading, all 47 moves are pending and none is played.
  EXPECT_EQ(game.NextMoves().size(), 47u);
  game.RedoAllMoves();
  EXPECT_EQ(game.CurrentState().result, grWhiteWins);
  EXPECT_EQ(game.CurrentState().reason, rrMate);
  EXPECT_EQ(game.GetFEN(), "1r3kr1/pbpBBp1p/1b3P2/8/8/2P2q2/P4PPP/3R2K1 b - - 0 24");
}

TEST(PgnReader, CrLfLineEndsReadLikeLineFeeds) {
  std::string text = ReadDataFile("evergreen_annotated.pgn");
  std::string crlf;
  // Each '\n' becomes "\r\n"; the tags and moves read must match the LF version.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  GameTags lf_tags, crlf_tags;
  UserBoard lf = ReadBack(text, lf_tags);
  UserBoard with_cr = ReadBack(crlf, crlf_tags);
  EXPECT_EQ(crlf_tags.white, "Anderssen, Adolf");
  EXPECT_EQ(crlf_tags.date, lf_tags.date);
  EXPECT_EQ(with_cr.NextMoves(), lf.NextMoves());
}

TEST(PgnReader, ResultWordsEndTheMovetext) {
  struct Case {
    const char* text;
    std::size_t moves;
  };
  // Reading stops at the first result word: moves after it, and even an unclosed "{", are ignored;
  // "1.e4 1...c5" shows both move number forms written without a blank.
  const Case cases[] = {
      {"1. e4 e5 1-0", 2},
      {"1. e4 0-1\n2. d4 d5", 1},
      {"[Result \"*\"]\n1. d4 d5 1/2-1/2 trailing {", 2},
      {"*", 0},
      {"\n\n  1.e4 1...c5 * 2. Nf3", 2},
      {"1. f3 e5 2. g4 Qh4# 0-1", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameTags tags;
    const UserBoard game = ReadBack(c.text, tags);
    EXPECT_EQ(game.NextMoves().size(), c.moves);
  }
}

TEST(PgnReader, ReadsOnlyOneGame) {
  std::istringstream in("[Event \"one\"]\n\n1. e4 *\n[Event \"two\"]\n\n1. d4 *\n");
  GameTags tags;
  UserBoard game;
  game.ReadPGN(in, tags);
  EXPECT_EQ(tags.event, "one");
  // The first read stopped after "1. e4 *", so the same stream yields the second game, and its
  // moves replace the first game's.
  game.ReadPGN(in, tags);
  EXPECT_EQ(tags.event, "two");
  game.RedoMove();
  EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
}

TEST(PgnReader, TagLines) {
  struct Case {
    const char* text;
    bool ok;
    const char* event;
  };
  // A tag line needs exactly one blank before a quoted value, then "]" and the line end; inner
  // quotes are kept as they stand, and unknown or lowercase names are skipped, leaving Event at
  // "?".
  const Case cases[] = {
      {"[Event \"x\"]\n*", true, "x"},
      {"[Event \"\"]\n*", true, ""},
      {"[Event \"say \"hi\" \\o/\"]\n*", true, "say \"hi\" \\o/"},
      {"[Annotator \"y\"]\n*", true, "?"},
      {"[event \"x\"]\n*", true, "?"},
      {"[Event x]\n*", false, ""},
      {"[Event  \"x\"]\n*", false, ""},
      {"[Event \"x\"] \n*", false, ""},
      {"[Event \"x\n*", false, ""},
      {"[Event \"x\"]", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    GameTags tags;
    UserBoard game;
    // e4 is played first so that each refused case can show the record unchanged.
    game.ParseAndMakeMove("e4");
    if (c.ok) {
      game.ReadPGN(in, tags);
      EXPECT_EQ(tags.event, c.event);
    } else {
      EXPECT_THROW(game.ReadPGN(in, tags), UserBoard::io_error);
      // A refused text leaves the played move in place.
      EXPECT_EQ(game.PlayedMoves().size(), 1u);
    }
    EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  }
}

TEST(PgnReader, BadMovetextLeavesTheRecordButNotTheTags) {
  struct Case {
    const char* text;
    enum { IO, MOVE, POSITION } error;
  };
  const Case cases[] = {
      {"[Event \"changed\"]\n1. e4 e5 2. Nf3", Case::IO},                  // no result word
      {"[Event \"changed\"]\n1. e4! e5 *", Case::MOVE},                    // annotation
      {"[Event \"changed\"]\n1. e4 (1. d4) e5 *", Case::MOVE},             // variation
      {"[Event \"changed\"]\n1. e5 *", Case::MOVE},                        // no such move
      {"[Event \"changed\"]\n1. f3 e5 2. g4 Qh4# 3. a3 0-1", Case::MOVE},  // after the mate
      {"[Event \"changed\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n*", Case::POSITION},
      {"[Event \"changed\"]\n[FEN \"not a fen\"]\n*", Case::IO},
      {"[Event \"changed\"]\n[FEN \"'4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n*", Case::IO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    GameTags tags;
    UserBoard game;
    // After c4, c5 and the undo the record has one played and one pending move, so both lists are
    // checked after a failed read.
    game.ParseAndMakeMove("c4");
    game.ParseAndMakeMove("c5");
    game.UndoMove();
    switch (c.error) {
      case Case::IO:
        EXPECT_THROW(game.ReadPGN(in, tags), UserBoard::io_error);
        break;
      case Case::MOVE:
        EXPECT_THROW(game.ReadPGN(in, tags), UserBoard::invalid_move);
        break;
      case Case::POSITION:
        EXPECT_THROW(game.ReadPGN(in, tags), UserBoard::invalid_position);
        break;
    }
    // The tags are already overwritten when the movetext fails, while the record keeps its moves.
    EXPECT_EQ(tags.event, "changed");
    EXPECT_EQ(game.PlayedMoves().size(), 1u);
    EXPECT_EQ(game.NextMoves().size(), 1u);
    EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  }
}

TEST(PgnReader, FenTagStartsTheGameThere) {
  GameTags tags;
  UserBoard game = ReadBack(ReadDataFile("black_first_from_fen.pgn"), tags);
  EXPECT_EQ(tags.fen, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 20");
  // Fullmove 20 with black to move: (20 - 1) * 2 + 1 = 39 plies before the first move.
  EXPECT_EQ(game.StartPlyOffset(), 39);
  EXPECT_EQ(game.GetFEN(), "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 20");
  game.RedoAllMoves();
  // O-O-O, O-O, Rd2 and Rf2 take black to move 22, with 4 plies since the last capture or pawn
  // move.
  EXPECT_EQ(game.GetFEN(), "2k4r/8/8/8/8/8/3r1R2/R5K1 b - - 4 22");
}

// --- Write, then read ---

TEST(PgnRoundTrip, GoldenGamesReadBackToTheSameGame) {
  const UserBoard opera = Played(START_POSITION_FEN, kOperaGame);
  const UserBoard from_fen =
      Played("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 20", {"O-O-O", "O-O", "Rd2", "Rf2"});
  for (const UserBoard* game : {&opera, &from_fen}) {
    GameTags tags;
    tags.white = "W";
    tags.black = "B";
    // Round and time control are set through helpers and must come back as the strings "3" and
    // "300+5".
    tags.SetRound(3);
    tags.SetTimeControlWithIncrement(300, 5);
    GameTags read_tags;
    ExpectSameGame(*game, ReadBack(Written(*game, tags), read_tags));
    EXPECT_EQ(read_tags.white, "W");
    EXPECT_EQ(read_tags.black, "B");
    EXPECT_EQ(read_tags.round, "3");
    EXPECT_EQ(read_tags.time_control, "300+5");
  }
}

TEST(PgnRoundTrip, LongRandomGames) {
  struct Case {
    const char* fen;
    std::uint64_t seed;
  };
  const Case cases[] = {
      {START_POSITION_FEN.c_str(), 11},
      {START_POSITION_FEN.c_str(), 12},
      {START_POSITION_FEN.c_str(), 13},
      {"r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R b KQkq - 6 9", 14},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 70", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    const UserBoard game = RandomGame(c.fen, c.seed, 400);
    // At least 150 plies, so the movetext wraps over many lines; the last two FENs start with
    // black to move and at move 70.
    EXPECT_GE(game.PlayedMoves().size(), 150u);
    GameTags tags;
    ExpectSameGame(game, ReadBack(Written(game), tags));
  }
}

TEST(PgnRoundTrip, SetUpPositionWithBlackToMoveReadsBackAsTheSameGame) {
  GameTags tags;
  UserBoard game = ReadBack(ReadDataFile("black_first_set_up.pgn"), tags);
  game.RedoAllMoves();
  EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
}

// --- Malformed text of any kind ---

TEST(MalformedText, GivesTheRecordsErrorsAndChangesNothing) {
  // Valid texts with random characters replaced, inserted or dropped.
  const std::string fen = "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R b KQkq - 6 9";
  const std::string pgn = ReadDataFile("evergreen_annotated.pgn");
  const std::string alphabet = "pnbrqkPNBRQK0123456789/-. wabcdefgh\"'[]{};()+#=xOo\r\n\t";
  std::uint64_t seed = 99;
  auto next = [&seed](std::uint64_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // Returns a value in [0, n) from the same generator that RandomGame uses.
    return (seed >> 33) % n;
  };
  auto mutate = [&](std::string text) {
    // One to four edits, each a replacement, an insertion or a deletion at a position from 0 to
    // the text's size; a replacement or deletion at the very end changes nothing.
    for (std::uint64_t edits = next(4) + 1; edits > 0; --edits) {
      const std::size_t at = next(text.size() + 1);
      const char c = alphabet[next(alphabet.size())];
      switch (next(3)) {
        case 0:
          if (at < text.size()) text[at] = c;
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          if (at < text.size()) text.erase(at, 1);
      }
    }
    return text;
  };

  UserBoard game;
  game.ParseAndMakeMove("e4");
  game.ParseAndMakeMove("e5");
  // The base record keeps one played and one pending move, so any change made by a refused text
  // would show.
  game.UndoMove();
  const std::string game_fen = game.GetFEN();
  for (int i = 0; i < 1500; ++i) {
    const std::string text = mutate(fen);
    // A fresh copy for each try, so every text starts from the same record.
    UserBoard copy = game;
    bool refused = true;
    try {
      copy.SetFEN(text);
      refused = false;
      // An accepted FEN must give the same FEN again when read back, and it drops the pending
      // moves.
      EXPECT_EQ(UserBoard(copy.GetFEN()).GetFEN(), copy.GetFEN()) << text;
      EXPECT_TRUE(copy.NextMoves().empty());
    } catch (const UserBoard::io_error&) {
    } catch (const UserBoard::invalid_position&) {
    }
    if (refused) {
      EXPECT_EQ(copy.GetFEN(), game_fen) << text;
      EXPECT_EQ(copy.NextMoves().size(), 1u) << text;
    }

    Move move = INVALID;
    const int code = game.TryParseMove(mutate("Nf3"), move);
    // The parser returns a code from 0 to 5 and never PARSE_GAME_OVER, since the base game is not
    // over.
    EXPECT_TRUE(code >= 0 && code <= 5 && code != UserBoard::PARSE_GAME_OVER);
    // PARSED exactly when the move it returns is legal.
    EXPECT_EQ(code == UserBoard::PARSED, game.IsLegal(move));
  }
  EXPECT_EQ(game.GetFEN(), game_fen);
  EXPECT_EQ(game.NextMoves().size(), 1u);

  for (int i = 0; i < 300; ++i) {
    // Two rounds of mutation, so from two to eight edits to the annotated game.
    const std::string text = mutate(mutate(pgn));
    std::istringstream in(text);
    GameTags tags;
    UserBoard copy = game;
    bool refused = true;
    try {
      copy.ReadPGN(in, tags);
      refused = false;
      // An accepted text leaves every move pending, none of them played.
      EXPECT_TRUE(copy.PlayedMoves().empty());
    } catch (const UserBoard::io_error&) {
    } catch (const UserBoard::invalid_move&) {
    } catch (const UserBoard::invalid_position&) {
    }
    if (refused) {
      // A refused text leaves the record with its position and its single played move.
      EXPECT_EQ(copy.GetFEN(), game_fen);
      EXPECT_EQ(copy.PlayedMoves().size(), 1u);
    }
    EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  }
}
