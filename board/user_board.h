// The game record: the position the game started from, the moves played since,
// the current position with its game state, and a stack of "next" moves that
// undo fills and redo empties. A plain value: a copy copies everything.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/game_state.h"
#include "board/move.h"
#include "board/move_notation.h"

class EditBoard;
class GameTags;

// Zobrist keys of the positions of a game, in playing order.
using PositionKeyList = std::vector<std::uint64_t>;

// A position with its game state.
struct BoardWithState {
  // An empty BOARD (no position) with the state (0, 9).
  BoardWithState();
  // A copy of the position, judged by the rules with an empty key list.
  explicit BoardWithState(const BOARD& position);

  // Makes the legal move (not tested), makes the new position ply 0, appends its key to keys
  // and updates the state by the rules with that list.
  void PlayMove(Move move, PositionKeyList& keys);
  // false when the game is over, else whether the move is legal here.
  bool IsLegal(Move move) const;
  // The result codes of UserBoard::TryParseMove.
  int TryParseMove(const std::string& text, Move& move) const;
  // The standard start position with GameResult 0 (the reason is left as it was).
  void SetStartPosition();
  std::vector<Move> LegalMoves() const;

  BOARD board;
  GameState state;
};

class UserBoard {
 public:
  // The game record's failures; empty classes whose type says what happened. A failing
  // operation changes nothing of the record.
  class user_exception {};
  class invalid_position : public user_exception {};
  class io_error : public user_exception {};
  class invalid_move : public user_exception {};
  class no_moves_to_undo : public user_exception {};
  class next_moves_empty : public user_exception {};
  class invalid_board_after_changing_side : public user_exception {};

  // Results of TryParseMove.
  enum ParseResult {
    PARSED = 0,
    PARSE_AMBIGUOUS = 1,
    PARSE_NO_MOVE = 2,
    PARSE_CASTLING_NOT_POSSIBLE = 3,
    PARSE_GAME_OVER = 4,
    PARSE_MALFORMED = 5
  };

  // A new game from the standard start position.
  UserBoard();
  // A new game from a FEN text; throws io_error or invalid_position.
  explicit UserBoard(const std::string& fen);

  // --- Starting a game ---

  void Reset();
  // Throws invalid_position when the edit board holds no legal position.
  void SetPosition(EditBoard& edit_board);
  void SetPosition(const BOARD& position);
  // Kings on e1 and e8 only, the current side to move, no castling rights.
  void ClearBoard();
  // The game's current position with the other side to move, as a new game; throws
  // invalid_board_after_changing_side when that position is illegal.
  static UserBoard CreateWithSideChanged(const UserBoard& game);

  // --- Moving forward and back ---

  // Plays a legal move; the top next move is played without tests and popped, any other move
  // clears the next moves. Throws invalid_move when the game is over or the move is illegal.
  void MakeMove(Move move);
  bool IsLegal(Move move) const;
  // 0 with the move written, 4 when the game is over (move not written), else 1, 2, 3 or 5
  // with INVALID written (see ParseResult).
  int TryParseMove(const std::string& text, Move& move) const;
  // Throws invalid_move when the game is over or the text fits no move.
  Move ParseMove(const std::string& text) const;
  void ParseAndMakeMove(const std::string& text);
  // Throws next_moves_empty.
  void RedoMove();
  void RedoAllMoves();
  // Throws no_moves_to_undo. The undone move goes onto the next moves.
  void UndoMove();
  // Undoes two moves; throws no_moves_to_undo (nothing changed) with fewer than two.
  void RemoveMovePair();
  // Every played move goes onto the next moves, the first one on top.
  void GoToStart();

  // --- Text ---

  void Print(bool with_details) const;
  static void Print(const BOARD& position, bool with_details);
  std::string MoveToText(Move move, NotationStyle style) const;

  // FEN of the current position.
  std::string GetFEN() const;
  // The FEN and a line feed; throws io_error on a stream failure.
  void WriteFEN(std::ostream& out) const;
  // Six words of the stream, joined by blanks, as SetFEN; throws io_error on a stream failure.
  void ReadFEN(std::istream& in);
  // A new game from the FEN; throws io_error (malformed) or invalid_position (illegal).
  void SetFEN(const std::string& fen);

  // The tags, the movetext in SAN and the result; throws io_error on a stream failure.
  void WritePGN(std::ostream& out, const GameTags& tags) const;
  // One game: the tags are replaced, the game starts afresh at its first position with all
  // its moves as next moves. Throws io_error, invalid_move or invalid_position; the record
  // changes only when the whole game was read.
  void ReadPGN(std::istream& in, GameTags& tags);

  // --- Fields ---

  // Plies played before the start position (FEN move numbers count from it).
  std::int32_t StartPlyOffset() const { return start_ply_offset; }
  const BoardWithState& Start() const { return start; }
  const BoardWithState& Current() const { return current; }
  const BOARD& CurrentBoard() const { return current.board; }
  int SideToMove() const { return current.board.side_to_move; }
  // The user interface writes results that no rule decides (resignation, time, agreement).
  GameState& CurrentState() { return current.state; }
  const GameState& CurrentState() const { return current.state; }
  bool IsGameOver() const { return current.state.result != 0; }
  const std::vector<Move>& PlayedMoves() const { return played_moves; }
  // The move that redo plays is the back element.
  const std::deque<Move>& NextMoves() const { return next_moves; }
  const PositionKeyList& PositionKeys() const { return position_keys; }

 private:
  // current = start with every played move made again.
  void RebuildCurrent();
  // A new game from a position with its state.
  void StartGame(const BoardWithState& position, std::int32_t ply_offset);

  std::int32_t start_ply_offset = 0;
  BoardWithState start;
  BoardWithState current;
  std::vector<Move> played_moves;
  std::deque<Move> next_moves;
  // The start key, then the key after each played move.
  PositionKeyList position_keys;
};
