// The game record: moves, undo and redo, set-ups and move texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/edit_board.h"
#include "board/fen.h"
#include "board/game_state.h"
#include "board/user_board.h"

namespace {

// Thin wrapper so each test parses move text on the record's current position, which is the
// position where the move is then played.
Move Parse(const UserBoard& game, const std::string& text) {
  return game.ParseMove(text);
}

// Next moves as texts, top of the stack first, each parsed on the position where it is played.
std::vector<Move> NextMovesTopFirst(const UserBoard& game) {
  // NextMoves keeps the top of the stack at its back; the test at 136 takes back() as the move
  // just undone. Reversing puts the top first: after e4 e5 are undone twice the stack is stored as
  // {e5, e4} and returned as {e4, e5}.
  return std::vector<Move>(game.NextMoves().rbegin(), game.NextMoves().rend());
}

// The record's invariants: current = start with the played moves made, one key per position.
void ExpectConsistent(const UserBoard& game) {
  // Replays the played moves from Start() and checks that the result matches the record's own
  // current board, keys and result.
  BoardWithState replay = game.Start();
  // The list begins with the start key, and each PlayMove appends one key, so a record with n
  // played moves must have n + 1 keys.
  PositionKeyList keys{replay.board.Key()};
  for (Move move : game.PlayedMoves()) replay.PlayMove(move, keys);
  EXPECT_EQ(game.PositionKeys(), keys);
  EXPECT_EQ(game.CurrentBoard().Key(), replay.board.Key());
  // The record's current board is expected to sit at ply 0, with the history held in the key list
  // rather than in the board's ply stack.
  EXPECT_EQ(game.CurrentBoard().ply, 0);
  EXPECT_EQ(game.CurrentState().result, replay.state.result);
  EXPECT_EQ(game.PositionKeys().size(), game.PlayedMoves().size() + 1);
}

}  // namespace

TEST(UserBoard, NewGameIsTheStartPosition) {
  UserBoard game;
  EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
  EXPECT_EQ(game.StartPlyOffset(), 0);
  EXPECT_TRUE(game.PlayedMoves().empty());
  EXPECT_TRUE(game.NextMoves().empty());
  EXPECT_EQ(game.PositionKeys(), PositionKeyList{game.CurrentBoard().Key()});
  EXPECT_FALSE(game.IsGameOver());
  // The standard start position has 20 legal moves: 16 pawn moves and 4 knight moves.
  EXPECT_EQ(game.Current().LegalMoves().size(), 20u);
}

TEST(UserBoard, UndoTwiceThenRedoTwice) {
  UserBoard game;
  const Move e4 = Parse(game, "e2e4");
  game.MakeMove(e4);
  const Move e5 = Parse(game, "e7e5");
  game.MakeMove(e5);
  // Kept so the test can check that redoing both moves returns to the very same position.
  const std::uint64_t end_key = game.CurrentBoard().Key();

  game.UndoMove();
  game.UndoMove();
  EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
  EXPECT_TRUE(game.PlayedMoves().empty());
  // Each undo pushes the undone move, so e4, undone second, lies above e5.
  EXPECT_EQ(NextMovesTopFirst(game), (std::vector<Move>{e4, e5}));
  ExpectConsistent(game);

  game.RedoMove();
  EXPECT_EQ(game.PlayedMoves(), std::vector<Move>{e4});
  EXPECT_EQ(NextMovesTopFirst(game), std::vector<Move>{e5});
  game.RedoMove();
  EXPECT_EQ(game.PlayedMoves(), (std::vector<Move>{e4, e5}));
  EXPECT_TRUE(game.NextMoves().empty());
  EXPECT_EQ(game.CurrentBoard().Key(), end_key);
  ExpectConsistent(game);
  // Redo with an empty stack throws rather than doing nothing.
  EXPECT_THROW(game.RedoMove(), UserBoard::next_moves_empty);
}

TEST(UserBoard, PlayingTheStackedMovePopsItAnyOtherMoveDropsTheStack) {
  UserBoard game;
  game.ParseAndMakeMove("e4");
  game.ParseAndMakeMove("e5");
  game.ParseAndMakeMove("Nf3");
  game.ParseAndMakeMove("Nc6");
  game.GoToStart();
  // GoToStart undoes all four moves and stacks them, with e4 on top.
  ASSERT_EQ(game.NextMoves().size(), 4u);

  // The same move as the top of the stack continues the line.
  game.ParseAndMakeMove("e4");
  // e4 equals the top of the stack, so the stack is popped instead of cleared: 4 becomes 3.
  EXPECT_EQ(game.NextMoves().size(), 3u);
  // Redo plays e5, leaving Nf3 and Nc6 stacked.
  game.RedoMove();
  EXPECT_EQ(game.NextMoves().size(), 2u);

  // A different move ends the stacked line.
  game.ParseAndMakeMove("Nc3");
  // Nc3 differs from the stacked Nf3, so the whole stacked line is dropped.
  EXPECT_TRUE(game.NextMoves().empty());
  EXPECT_THROW(game.RedoMove(), UserBoard::next_moves_empty);
  // After e4 e5 Nc3 it is Black to move, with half-move clock 1 because the knight move is neither
  // a capture nor a pawn move.
  EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/2N5/PPPP1PPP/R1BQKBNR b KQkq - 1 2");
  ExpectConsistent(game);
}

TEST(UserBoard, UndoAfterE6InsteadOfE5) {
  UserBoard game;
  game.ParseAndMakeMove("e4");
  game.ParseAndMakeMove("e5");
  game.UndoMove();
  game.ParseAndMakeMove("e6");
  // e6 differs from the stacked e5, so e5 is gone for good.
  EXPECT_TRUE(game.NextMoves().empty());
  game.UndoMove();
  game.UndoMove();
  // The two undos stack e6 and then e4, so RedoAllMoves replays e4 e6 and not e4 e5.
  EXPECT_EQ(game.NextMoves().size(), 2u);
  game.RedoAllMoves();
  EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
}

TEST(UserBoard, NothingToUndoOrRemove) {
  UserBoard game;
  EXPECT_THROW(game.UndoMove(), UserBoard::no_moves_to_undo);
  // RemoveMovePair throws when fewer than two moves are played.
  EXPECT_THROW(game.RemoveMovePair(), UserBoard::no_moves_to_undo);
  game.ParseAndMakeMove("d4");
  EXPECT_THROW(game.RemoveMovePair(), UserBoard::no_moves_to_undo);
  EXPECT_EQ(game.PlayedMoves().size(), 1u);
  EXPECT_TRUE(game.NextMoves().empty());
  game.ParseAndMakeMove("d5");
  game.ParseAndMakeMove("c4");
  // Undoes c4 and d5 together; both go onto the stack, leaving d4 played with Black to move.
  game.RemoveMovePair();
  EXPECT_EQ(game.PlayedMoves().size(), 1u);
  EXPECT_EQ(game.NextMoves().size(), 2u);
  EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
  ExpectConsistent(game);
}

TEST(UserBoard, GoToStartKeepsOlderNextMovesBelow) {
  UserBoard game;
  game.ParseAndMakeMove("c4");
  game.ParseAndMakeMove("c5");
  game.ParseAndMakeMove("Nc3");
  game.UndoMove();  // Nc3 stacked
  // back() is the top of the stack, here the undone Nc3.
  const Move nc3 = game.NextMoves().back();
  // GoToStart pushes c5 and c4 above Nc3, so Nc3 ends up third from the top.
  game.GoToStart();
  const std::vector<Move> stack = NextMovesTopFirst(game);
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[2], nc3);
  EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
  ExpectConsistent(game);
  // Nothing played: nothing changes, next moves included.
  game.GoToStart();
  EXPECT_EQ(NextMovesTopFirst(game), stack);
  game.RedoAllMoves();
  EXPECT_EQ(game.PlayedMoves().size(), 3u);
  EXPECT_EQ(game.GetFEN(), "rnbqkbnr/pp1ppppp/8/2p5/2P5/2N5/PP1PPPPP/R1BQKBNR b KQkq - 1 2");
}

TEST(UserBoard, MateClosesTheGameAndUndoReopensIt) {
  UserBoard game;
  for (const char* text : {"f3", "e5", "g4"}) game.ParseAndMakeMove(text);
  // Fool's mate: after f3 e5 g4 the queen mates on h4.
  const Move mate = Parse(game, "Qh4#");
  game.MakeMove(mate);
  EXPECT_EQ(game.CurrentState().result, grBlackWins);
  EXPECT_EQ(game.CurrentState().reason, rrMate);
  // The mating move is not legal from the mated position.
  EXPECT_FALSE(game.IsLegal(mate));

  const std::string fen = game.GetFEN();
  // Parsed on the start board so that the move is well formed, yet MakeMove still refuses it
  // because the game is over.
  const Move any = game.Start().board.ParseMove("e2e4");
  EXPECT_THROW(game.MakeMove(any), UserBoard::invalid_move);
  // Sentinel value showing that TryParseMove leaves its output alone when the game is over.
  Move out = 12345;
  EXPECT_EQ(game.TryParseMove("a2a3", out), UserBoard::PARSE_GAME_OVER);
  EXPECT_EQ(out, 12345u);  // not written
  // Even unparsable text reports PARSE_GAME_OVER, so the game-over check comes before any parsing.
  EXPECT_EQ(game.TryParseMove("garbage", out), UserBoard::PARSE_GAME_OVER);
  EXPECT_THROW(game.ParseMove("a3"), UserBoard::invalid_move);
  EXPECT_EQ(game.GetFEN(), fen);

  // Undo recomputes the state of the earlier position, so the mate result goes away.
  game.UndoMove();
  EXPECT_FALSE(game.IsGameOver());
  EXPECT_TRUE(game.IsLegal(mate));
  // The stacked mate is played again, and the game closes again.
  game.RedoMove();
  EXPECT_EQ(game.CurrentState().result, grBlackWins);
}

TEST(UserBoard, ResultWrittenByTheUserInterfaceIsDroppedByUndo) {
  UserBoard game;
  game.ParseAndMakeMove("e4");
  game.ParseAndMakeMove("e5");
  // CurrentState() gives a writable state; setting a result here closes the game just as a mate
  // does.
  game.CurrentState() = GameState{grWhiteWins, rrResignation};
  EXPECT_TRUE(game.IsGameOver());
  // Once a result is set, every move is refused, whatever its source.
  EXPECT_THROW(game.ParseAndMakeMove("Nf3"), UserBoard::invalid_move);
  game.UndoMove();
  EXPECT_FALSE(game.IsGameOver());
}

TEST(UserBoard, IllegalMovesChangeNothing) {
  UserBoard game;
  game.ParseAndMakeMove("e4");
  game.UndoMove();
  const Move e4 = game.NextMoves().back();
  // Words that are not legal moves here: a move of the other side, wrong check bits.
  const Move black_move =
      UserBoard("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1").ParseMove("e5");
  // Three rejected moves: one parsed for the other side, e4 with the check bit set, and INVALID.
  // Each must leave the position and the stacked e4 untouched.
  for (Move move : {black_move, e4 | MOVE_DIRECT_CHECK, Move(INVALID)}) {
    EXPECT_FALSE(game.IsLegal(move));
    EXPECT_THROW(game.MakeMove(move), UserBoard::invalid_move);
    EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
    EXPECT_EQ(game.NextMoves().size(), 1u);
  }
  // The plain e4 is still legal, so the added bit alone made the second move illegal.
  EXPECT_TRUE(game.IsLegal(e4));
}

TEST(UserBoard, TryParseMoveResultCodes) {
  struct Case {
    const char* fen;
    const char* text;
    int code;
  };
  // Nd2 fits both the b1 and f1 knights; e5 is no White move; O-O is blocked by pieces; the "!"
  // suffix is not accepted; the last position is a stalemate, so that game is already over.
  const Case cases[] = {
      {START_POSITION_FEN.c_str(), "Nf3", UserBoard::PARSED},
      {"4k3/8/8/8/8/8/8/1N3N1K w - - 0 1", "Nd2", UserBoard::PARSE_AMBIGUOUS},
      {START_POSITION_FEN.c_str(), "e5", UserBoard::PARSE_NO_MOVE},
      {START_POSITION_FEN.c_str(), "O-O", UserBoard::PARSE_CASTLING_NOT_POSSIBLE},
      {START_POSITION_FEN.c_str(), "Nf3!", UserBoard::PARSE_MALFORMED},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "Kg8", UserBoard::PARSE_GAME_OVER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.text);
    const UserBoard game(c.fen);
    // 777 is a sentinel: PARSE_GAME_OVER leaves it, and every other failure writes INVALID.
    Move move = 777;
    EXPECT_EQ(game.TryParseMove(c.text, move), c.code);
    if (c.code == UserBoard::PARSED)
      EXPECT_TRUE(game.IsLegal(move));
    else if (c.code == UserBoard::PARSE_GAME_OVER)
      EXPECT_EQ(move, 777u);
    else
      EXPECT_EQ(move, INVALID);
  }
}

TEST(UserBoard, ThreefoldRepetitionEndsTheGame) {
  UserBoard game;
  const char* const shuffle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  // Each round of four knight moves returns to the start position. After the second round it
  // stands for the third time.
  for (int round = 0; round < 2; ++round)
    for (const char* text : shuffle) {
      // Checked before each move, so the second occurrence after round one must not end the game.
      EXPECT_FALSE(game.IsGameOver());
      game.ParseAndMakeMove(text);
    }
  // The start position stands for the third time.
  EXPECT_EQ(game.CurrentState().result, grDraw);
  EXPECT_EQ(game.CurrentState().reason, rrThreefoldRepetition);
  // Undoing the repeating move removes the third occurrence, and the game reopens.
  game.UndoMove();
  EXPECT_FALSE(game.IsGameOver());
}

TEST(UserBoard, KeyHistoryReachesBackToTheLastPawnMove) {
  UserBoard game;
  // e5 is the last pawn move; Nf3, Nc6 and Bc4 follow it, giving a half-move clock of 3.
  for (const char* text : {"e4", "e5", "Nf3", "Nc6", "Bc4"}) game.ParseAndMakeMove(text);
  const BOARD& board = game.CurrentBoard();
  EXPECT_EQ(board.ply, 0);
  EXPECT_EQ(board.Current().half_move_clock, 3);
  // The key pointer sits 3 entries into the store, so the current key and the 3 keys before it are
  // in reach: just the positions since the last pawn move.
  EXPECT_EQ(board.key_history - board.key_store, 3);
  const PositionKeyList& keys = game.PositionKeys();
  // key_history[-back] must equal the matching key counted from the end of the record's key list.
  for (int back = 0; back <= 3; ++back)
    EXPECT_EQ(board.key_history[-back], keys[keys.size() - 1 - back]);
}

TEST(UserBoard, SetPositionStartsANewGame) {
  UserBoard game;
  game.ParseAndMakeMove("e4");
  game.UndoMove();
  BOARD position;
  // King and knight against king, with full-move number 30 and half-move clock 9.
  position.SetFEN("4k3/8/8/8/8/8/8/4KN2 b - - 9 30");
  game.SetPosition(position);
  EXPECT_EQ(game.StartPlyOffset(), 0);
  EXPECT_TRUE(game.PlayedMoves().empty());
  EXPECT_TRUE(game.NextMoves().empty());
  EXPECT_EQ(game.PositionKeys(), PositionKeyList{position.Key()});
  // A lone knight cannot mate, so the new game is drawn at once.
  EXPECT_EQ(game.CurrentState().result, grDraw);
  EXPECT_EQ(game.CurrentState().reason, rrInsufficientMaterial);
  EXPECT_EQ(game.GetFEN(), "4k3/8/8/8/8/8/8/4KN2 b - - 9 1");
}

TEST(UserBoard, SetPositionFromEditBoard) {
  EditBoard edit_board;
  edit_board.Clear(BLACK);
  edit_board.SetPiece(E1, KING);
  // King on e1 and rook on h1 give White the K castling right in the set-up.
  edit_board.SetPiece(H1, ROOK);
  edit_board.SetPiece(E8, -KING);
  UserBoard game;
  game.SetPosition(edit_board);
  EXPECT_EQ(game.GetFEN(), "4k3/8/8/8/8/8/8/4K2R b K - 0 1");

  // A second white king makes the position invalid. SetPosition throws and keeps the game, with
  // Kd7 still played.
  edit_board.SetPiece(D1, KING);  // two white kings
  game.ParseAndMakeMove("Kd7");
  EXPECT_THROW(game.SetPosition(edit_board), UserBoard::invalid_position);
  EXPECT_EQ(game.PlayedMoves().size(), 1u);
}

TEST(UserBoard, ClearBoardKeepsTheSideToMove) {
  UserBoard game;
  game.ParseAndMakeMove("e4");
  // After e4 it is Black to move, and the cleared board of two kings keeps that.
  game.ClearBoard();
  EXPECT_EQ(game.GetFEN(), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(game.CurrentState().result, grDraw);
  EXPECT_EQ(game.CurrentState().reason, rrInsufficientMaterial);
  EXPECT_TRUE(game.PlayedMoves().empty());
}

TEST(UserBoard, CreateWithSideChanged) {
  UserBoard game("4k3/8/8/8/8/8/8/4K2R w K - 3 10");
  game.ParseAndMakeMove("Rh2");
  // The new record starts from the current position with the other side to move, clocks reset to 0
  // and 1, and no moves; the source keeps its move.
  const UserBoard changed = UserBoard::CreateWithSideChanged(game);
  EXPECT_EQ(changed.GetFEN(), "4k3/8/8/8/8/8/7R/4K3 w - - 0 1");
  EXPECT_TRUE(changed.PlayedMoves().empty());
  EXPECT_EQ(game.PlayedMoves().size(), 1u);

  // The side that would not be to move stands in check.
  const UserBoard check("4k3/8/8/8/8/8/8/4K2R b K - 0 1");
  // Builds a game in which Rh8 checks Black. Handing the move to White would leave Black in check
  // with White to move.
  const UserBoard checking = [&] {
    UserBoard g = check;
    g.ParseAndMakeMove("Kd8");
    g.ParseAndMakeMove("Rh8+");
    return g;
  }();
  EXPECT_THROW(UserBoard::CreateWithSideChanged(checking),
               UserBoard::invalid_board_after_changing_side);
  // A position with an en-passant square cannot change sides.
  UserBoard after_e4;
  after_e4.ParseAndMakeMove("e4");
  EXPECT_THROW(UserBoard::CreateWithSideChanged(after_e4),
               UserBoard::invalid_board_after_changing_side);
}

TEST(UserBoard, CopiesAreIndependent) {
  UserBoard game;
  for (const char* text : {"e4", "c5", "Nf3", "d6"}) game.ParseAndMakeMove(text);
  game.UndoMove();
  const std::string fen = game.GetFEN();
  const std::vector<Move> played = game.PlayedMoves();
  const PositionKeyList keys = game.PositionKeys();

  // The copy's redo, move and undos below must not reach the original.
  UserBoard copy(game);
  copy.RedoMove();
  copy.ParseAndMakeMove("d4");
  copy.UndoMove();
  copy.UndoMove();
  copy.UndoMove();
  UserBoard assigned;
  // Copy assignment followed by Reset must likewise leave game unchanged.
  assigned = game;
  assigned.Reset();

  EXPECT_EQ(game.GetFEN(), fen);
  EXPECT_EQ(game.PlayedMoves(), played);
  EXPECT_EQ(game.PositionKeys(), keys);
  // d6 is still stacked in the original.
  EXPECT_EQ(game.NextMoves().size(), 1u);
  // The copy's positions point into their own key arrays.
  EXPECT_TRUE(copy.CurrentBoard().key_history >= copy.CurrentBoard().key_store &&
              copy.CurrentBoard().key_history <
                  copy.CurrentBoard().key_store + BOARD::KEY_STORE_SIZE);

  // A moved-from record's positions keep working in the new owner.
  UserBoard moved;
  // After move assignment, the pointer must point into the new owner's store.
  moved = std::move(copy);
  EXPECT_TRUE(moved.CurrentBoard().key_history >= moved.CurrentBoard().key_store &&
              moved.CurrentBoard().key_history <
                  moved.CurrentBoard().key_store + BOARD::KEY_STORE_SIZE);
  ExpectConsistent(moved);
}

TEST(UserBoard, ResetKeepsNothingOfTheOldGame) {
  UserBoard game("4k3/8/8/8/8/8/8/4K2R b K - 0 40");
  game.ParseAndMakeMove("Kd7");
  game.ParseAndMakeMove("Rh7+");
  game.UndoMove();
  // Reset drops the set-up position, the played move and the stacked move alike.
  game.Reset();
  EXPECT_EQ(game.GetFEN(), START_POSITION_FEN);
  EXPECT_EQ(game.StartPlyOffset(), 0);
  EXPECT_TRUE(game.PlayedMoves().empty());
  EXPECT_TRUE(game.NextMoves().empty());
  ExpectConsistent(game);
}

TEST(UserBoard, MoveTextInTheThreeStyles) {
  UserBoard game;
  const Move move = game.ParseMove("g1f3");
  // The same move in SAN, long algebraic and coordinate notation.
  EXPECT_EQ(game.MoveToText(move, NOTATION_SAN), "Nf3");
  EXPECT_EQ(game.MoveToText(move, NOTATION_LONG_ALGEBRAIC), "Ng1-f3");
  EXPECT_EQ(game.MoveToText(move, NOTATION_COORDINATE), "g1f3");
}
