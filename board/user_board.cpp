/*
 * Keeps a game record as a start position plus the moves played since, so the current position can
 * always be rebuilt by replaying them. BoardWithState pairs a BOARD with its GameState; its
 * PlayMove makes a move, appends the new key and judges the state again. UserBoard plays new moves
 * and redone moves through MakeMove. Undo moves a played move onto the next_moves stack and
 * rebuilds the current position from start rather than unmaking it. StartGame resets start,
 * current, the played and next moves and the key list together, and each start shown here goes
 * through it.
 */
#include "board/user_board.h"

#include "board/edit_board.h"
#include "board/fen.h"
#include "board/move_generator.h"
#include "board/move_parser.h"

namespace {

// clang-format off
const std::int8_t start_squares[64] = {
   4,  2,  3,  5,  6,  3,  2,  4,
   1,  1,  1,  1,  1,  1,  1,  1,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -4, -2, -3, -5, -6, -3, -2, -4};
// clang-format on

constexpr std::size_t RESERVED_PLIES = 100;

}  // namespace

// --- BoardWithState ---

BoardWithState::BoardWithState() : state{0, 9} {}

BoardWithState::BoardWithState(const BOARD& position) : board(position), state{0, 9} {
  UpdateGameState(board, state, PositionKeyList());
}

// The key is appended before the state is updated, so UpdateGameState sees a list that ends with
// the new position.
void BoardWithState::PlayMove(Move move, PositionKeyList& keys) {
  board.MakeMove(move);
  board.ResetPlyStack();
  keys.push_back(board.Key());
  UpdateGameState(board, state, keys);
}

bool BoardWithState::IsLegal(Move move) const {
  return state.result == 0 && board.IsLegalMove(move);
}

int BoardWithState::TryParseMove(const std::string& text, Move& move) const {
  if (state.result != 0) return UserBoard::PARSE_GAME_OVER;
  std::int32_t reason = 0;
  move = ParseMoveText(text, board, reason);
  if (move != INVALID) return UserBoard::PARSED;
  // Parser reason codes map onto ParseResult: 0 ambiguous, 1 no such move, 2 castling not
  // possible, any other malformed; reason 2, for example, returns 3.
  switch (reason) {
    case 0:
      return UserBoard::PARSE_AMBIGUOUS;
    case 1:
      return UserBoard::PARSE_NO_MOVE;
    case 2:
      return UserBoard::PARSE_CASTLING_NOT_POSSIBLE;
    default:
      return UserBoard::PARSE_MALFORMED;
  }
}

void BoardWithState::SetStartPosition() {
  board.SetUp(start_squares, WHITE, 0, ALL_CASTLING);
  state.result = 0;
}

std::vector<Move> BoardWithState::LegalMoves() const {
  return GenerateLegalMoveList(board);
}

// --- UserBoard: starting a game ---

UserBoard::UserBoard() {
  played_moves.reserve(RESERVED_PLIES);
  position_keys.reserve(RESERVED_PLIES);
  Reset();
}

UserBoard::UserBoard(const std::string& fen) : UserBoard() {
  SetFEN(fen);
}

void UserBoard::StartGame(const BoardWithState& position, std::int32_t ply_offset) {
  start = position;
  current = position;
  start_ply_offset = ply_offset;
  played_moves.clear();
  // The key list starts with the start key, so it holds one key more than there are played moves.
  position_keys.assign(1, position.board.Key());
  next_moves.clear();
}

void UserBoard::Reset() {
  // Starting from a copy of start keeps its state's reason, because SetStartPosition resets only
  // the result.
  BoardWithState position = start;
  position.SetStartPosition();
  StartGame(position, 0);
}

void UserBoard::SetPosition(EditBoard& edit_board) {
  try {
    SetPosition(edit_board.GetBOARD());
  } catch (const EditBoard::invalid_position&) {
    throw invalid_position();
  }
}

void UserBoard::SetPosition(const BOARD& position) {
  BOARD copy = position;
  // The record keeps its positions at ply 0.
  if (copy.ply != 0) copy.ResetPlyStack();
  StartGame(BoardWithState(copy), 0);
}

void UserBoard::ClearBoard() {
  EditBoard edit_board;
  edit_board.Clear(SideToMove());
  edit_board.SetKingsOnly();
  SetPosition(edit_board);
}

UserBoard UserBoard::CreateWithSideChanged(const UserBoard& game) {
  BOARD position = game.current.board;
  // SwitchSideToMove works on a copy, so the source game is not altered, even when the switch
  // fails.
  if (!position.SwitchSideToMove()) throw invalid_board_after_changing_side();
  UserBoard changed;
  changed.SetPosition(position);
  return changed;
}

// --- UserBoard: moving forward and back ---

void UserBoard::MakeMove(Move move) {
  // Comparing with the back of next_moves lets redo skip the legality test; popping keeps the rest
  // of the stacked line in order.
  if (!next_moves.empty() && next_moves.back() == move) {
    // The move of the stacked line: it was legal when it was undone.
    current.PlayMove(move, position_keys);
    played_moves.push_back(move);
    next_moves.pop_back();
    return;
  }
  // IsLegal also fails once the game is over, so no move is added after a result.
  if (!IsLegal(move)) throw invalid_move();
  current.PlayMove(move, position_keys);
  played_moves.push_back(move);
  // A move off the stacked line ends that line.
  next_moves.clear();
}

bool UserBoard::IsLegal(Move move) const {
  return current.IsLegal(move);
}

int UserBoard::TryParseMove(const std::string& text, Move& move) const {
  return current.TryParseMove(text, move);
}

Move UserBoard::ParseMove(const std::string& text) const {
  Move move = INVALID;
  if (TryParseMove(text, move) != PARSED) throw invalid_move();
  return move;
}

void UserBoard::ParseAndMakeMove(const std::string& text) {
  MakeMove(ParseMove(text));
}

void UserBoard::RedoMove() {
  if (next_moves.empty()) throw next_moves_empty();
  MakeMove(next_moves.back());
}

// Each MakeMove pops the top here, so the loop ends once the stacked line has been replayed.
void UserBoard::RedoAllMoves() {
  while (!next_moves.empty()) MakeMove(next_moves.back());
}

void UserBoard::UndoMove() {
  if (played_moves.empty()) throw no_moves_to_undo();
  next_moves.push_back(played_moves.back());
  played_moves.pop_back();
  // The current position, its state and the keys are rebuilt by replaying every remaining move
  // from start.
  RebuildCurrent();
}

void UserBoard::RemoveMovePair() {
  // The size test comes first so that with fewer than two moves nothing is undone.
  if (played_moves.size() < 2) throw no_moves_to_undo();
  UndoMove();
  UndoMove();
}

void UserBoard::GoToStart() {
  if (played_moves.empty()) return;
  // Pushing in reverse leaves the first played move on top, above any moves already stacked; with
  // e4 e5 Nf3 played, next_moves gains Nf3, e5, e4, and redo plays e4 first.
  for (auto move = played_moves.rbegin(); move != played_moves.rend(); ++move)
    next_moves.push_back(*move);
  played_moves.clear();
  // With no played moves left, current is copied from start instead of being replayed.
  current = start;
  position_keys.assign(1, start.board.Key());
}

void UserBoard::RebuildCurrent() {
  position_keys.assign(1, start.board.Key());
  current = start;
  for (Move move : played_moves) current.PlayMove(move, position_keys);
}

// --- UserBoard: text ---

void UserBoard::Print(bool with_details) const {
  current.board.Print(with_details);
}

void UserBoard::Print(const BOARD& position, bool with_details) {
  position.Print(with_details);
}

std::string UserBoard::MoveToText(Move move, NotationStyle style) const {
  return ::MoveToText(current.board, move, style);
}
