#include "interfaces/commands/diagnostic_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/board.h"
#include "board/edit_board.h"
#include "board/move.h"
#include "board/move_notation.h"
#include "board/perft.h"
#include "board/static_exchange.h"
#include "evaluation/evaluator.h"
#include "evaluation/position_type.h"
#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "search/search_request.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;
using ZoraxEvaluation::ClassifyPosition;
using ZoraxEvaluation::EvaluatorWithOwnTables;
using ZoraxEvaluation::ptInvalid;

namespace {

// A depth that took this long ends the open-ended "perft".
constexpr std::int64_t PERFT_DEPTH_LIMIT_NS = 301000000;

// The lowest static score; a candidate square must beat it.
constexpr int LOWEST_SCORE = -32767;

// An exchange result at or below this loses material on the square.
constexpr int LOSING_EXCHANGE = -11;

// The personality enters the evaluation as the phase override.
void SetPersonality(EvaluatorWithOwnTables& evaluator, const GameContext& context) {
  evaluator.State().phase_override = context.GetProtocol().personality;
}

int EvaluateExactly(EvaluatorWithOwnTables& evaluator, const BOARD& board) {
  return evaluator.EvaluateExact(board, ClassifyPosition(board, ptInvalid));
}

// The squares to try for the piece (signed code) on the square, ascending.
std::vector<int> CandidateSquares(int square, int piece) {
  std::vector<int> squares;
  const int file = square & 7;
  const int rank = square >> 3;
  switch (piece) {
    case BISHOP:
    case -BISHOP:
      // The squares of its colour.
      for (int t = 0; t < 64; ++t)
        if ((((t & 7) + (t >> 3)) & 1) == ((file + rank) & 1)) squares.push_back(t);
      break;
    case PAWN:
      // Its own square and its file ahead, towards rank 8.
      for (int r = rank; r < 8; ++r) squares.push_back(r * 8 + file);
      break;
    case -PAWN:
      // Towards rank 1.
      for (int r = 0; r <= rank; ++r) squares.push_back(r * 8 + file);
      break;
    default:
      for (int t = 0; t < 64; ++t) squares.push_back(t);
      break;
  }
  return squares;
}

}  // namespace

// --- eval ---

void Command_Eval::Execute(GameContext& context) {
  OutputLock lock;
  // 1.
  PrintPiece(T::CMD_EVAL);
  PrintPiece(": ");
  // 2. A private evaluator, so the search's caches are not touched.
  const BOARD& board = context.board.CurrentBoard();
  EvaluatorWithOwnTables evaluator;
  SetPersonality(evaluator, context);
  const int score = EvaluateExactly(evaluator, board);
  // 3.
  PrintPiece(score);
  PrintPiece("\n");
  done = true;
}

// --- perft ---

void Command_Perft::Execute(GameContext& context) {
  const BOARD& board = context.board.CurrentBoard();
  // 1. The depths fit the board's ply stack; the engine's own search goes on.
  if (!checked) {
    const int room = BOARD::PLY_RECORDS - board.ply;
    if (first_depth < 0 || last_depth < first_depth || first_depth > room)
      throw ErrorCommand(true, T::ERR_ARGUMENT_OUT_OF_BOUNDS, name);
    // The open-ended form counts as deep as the stack allows.
    last_depth = std::min(last_depth, room);
    if (context.active_search == NORMAL_SEARCH)
      throw ErrorCommand(true, T::ERR_NOT_LEGAL_DURING_SEARCH, name);
    checked = true;
  }
  // 2. Any other search ends first; this command then runs again.
  if (context.active_search != NO_SEARCH) throw search_aborted_exception{true};
  // 3.
  const int cores = context.GetSearch().GetNumberOfCores();
  Print(cores == 1 ? "Computing Perf function using a sequential algorithm.\n\n"
                   : "Computing Perf function using all available cores.\n\n");
  // 4. One line per depth; the output lock is free while a depth is counted.
  for (int depth = first_depth; depth <= last_depth; ++depth) {
    Print("Computing Perft(", depth, ")...");
    const TimePoint start = TimePoint::Now();
    const std::int64_t count = cores == 1 ? Perft(board, depth) : ParallelPerft(board, depth);
    const std::int64_t elapsed = TimePoint::Now().nanoseconds - start.nanoseconds;
    Print(static_cast<std::uint64_t>(count), " (after ", FormatDuration(elapsed), ")\n");
    if (elapsed >= PERFT_DEPTH_LIMIT_NS && first_depth != last_depth && depth < last_depth) {
      Print("Aborting.\n", "The next depth could take several seconds to compute.\n",
            "The engine will be unresponsive in that time. ", "If you are sure, enter \"pertf ",
            depth + 1, "\"\n");
      break;
    }
  }
  done = true;
}

// --- optimize_piece ---

void Command_OptimizePiece::Execute(GameContext& context) {
  // The answer is read from the input, which the search's monitor reads as
  // well while a search runs.
  if (context.active_search != NO_SEARCH)
    throw ErrorCommand(true, T::ERR_COMMAND_NOT_LEGAL_NOW, name);
  done = true;
  // 1. The question goes to the console only; the answer is read (and
  // logged) as every input line is.
  PrintConsoleOnlyMessage("Piece:\n");
  const std::string line = ReadInputLine();
  // 2. The square.
  if (line.size() != 2 || !IsFileLetter(line[0]) || !IsRankDigit(line[1])) {
    Print("Error: Could not parse square\n");
    return;
  }
  const int from = SquareFromText(line[0], line[1]);
  // 3. The piece.
  const BOARD& position = context.board.CurrentBoard();
  const int piece = position.squares[from];
  if (piece == NO_PIECE) {
    Print("Error: No piece on square ", line, "\n");
    return;
  }
  const int owner = piece > 0 ? WHITE : BLACK;
  const bool owner_not_to_move = owner != position.side_to_move;
  // 4.
  EvaluatorWithOwnTables evaluator;
  SetPersonality(evaluator, context);
  int best = LOWEST_SCORE;
  int best_square = -1;
  // 5., 6. Every candidate, as one message.
  OutputLock lock;
  EditBoard edit;
  for (const int to : CandidateSquares(from, piece)) {
    // 6.1
    if (to != from && position.squares[to] != NO_PIECE) continue;
    // 6.2 The piece moved, the side to move kept.
    edit.SetFromBOARD(position);
    edit.colour_switch = owner == BLACK ? 1 : 0;
    edit.SetPiece(from, NO_PIECE);
    edit.SetPiece(to, std::abs(piece));
    if (!edit.IsValid()) continue;
    const BOARD placed = edit.GetBOARD();
    // 6.4 The square must not lose the piece to an exchange, seen with its
    // owner to move.
    if (to != from) {
      if (owner_not_to_move) {
        edit.side_to_move ^= 1;
        edit.state = EditBoard::esChanged;
        if (!edit.IsValid()) continue;
      }
      SquareSet attackers = 0;
      const Move move = ComposeMove(from, to, std::abs(piece));
      if (StaticExchangeEvaluation(move, edit.GetBOARD(), attackers) <= LOSING_EXCHANGE) continue;
    }
    // 6.5 The owner's score.
    const int value = EvaluateExactly(evaluator, placed);
    const int score = owner_not_to_move ? -value : value;
    // 6.6
    if (score > best) {
      best = score;
      best_square = to;
      placed.Print(false);
      PrintPiece("New best square: ");
      PrintPiece(SquareName(to));
      PrintPiece(" (val=");
      PrintPiece(score);
      PrintPiece(")\n");
    }
  }
  // 7. No square at all beat the lowest score: there is none to name.
  PrintPiece("Best square: ");
  PrintPiece(best_square < 0 ? T::BOARD_NONE : SquareName(best_square));
  PrintPiece(" (val=");
  PrintPiece(best);
  PrintPiece(")\n");
}

}  // namespace ZoraxInterfaces
