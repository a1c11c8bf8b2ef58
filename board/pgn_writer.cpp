// Writing the game record as PGN.
#include <ostream>
#include <string>

#include "board/fen.h"
#include "board/game_state.h"
#include "board/game_tags.h"
#include "board/move_notation.h"
#include "board/stream_exception_guard.h"
#include "board/user_board.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"

namespace {

// Movetext lines are wrapped before a token that would make them longer than this.
constexpr std::size_t PGN_LINE_LENGTH = 70;

const std::string TAG_SET_UP = "SetUp";

void WriteTag(std::ostream& out, const std::string& name, const std::string& value) {
  out << '[' << name << ' ' << '"' << value << '"' << ']' << '\n';
}

}  // namespace

void UserBoard::WritePGN(std::ostream& out, const GameTags& tags) const {
  const std::string result = ResultText(current.state.result);
  // A game that does not begin at the standard start position carries its first position, so
  // that reading the file back gives the same game.
  const std::string start_fen = PositionToFEN(start.board, start_ply_offset / 2 + 1);
  try {
    StreamExceptionGuard guard(out);

    // 1. and 2. Tags and the empty line.
    WriteTag(out, ZoraxTexts::TAG_EVENT, tags.event);
    WriteTag(out, ZoraxTexts::TAG_SITE, tags.site);
    WriteTag(out, ZoraxTexts::TAG_DATE, tags.date);
    WriteTag(out, ZoraxTexts::TAG_ROUND, tags.round);
    WriteTag(out, ZoraxTexts::TAG_WHITE, tags.white);
    WriteTag(out, ZoraxTexts::TAG_BLACK, tags.black);
    WriteTag(out, ZoraxTexts::TAG_RESULT, result);
    WriteTag(out, ZoraxTexts::TAG_TIME_CONTROL, tags.time_control);
    if (start_fen != START_POSITION_FEN) {
      WriteTag(out, TAG_SET_UP, "1");
      WriteTag(out, ZoraxTexts::TAG_FEN, start_fen);
    }
    out << '\n';

    // 3. Movetext: one token per move, each ending in a blank.
    BoardWithState position = start;
    PositionKeyList keys;
    keys.reserve(256);
    std::int64_t ply = start_ply_offset;
    // A set-up position with black to move and no plies before it opens with "1. ..."; black's
    // move is then the first ply of move 1, so white's next move is number 2.
    const bool black_opens = ply == 0 && position.board.side_to_move == BLACK;
    const std::int64_t numbering_shift = black_opens ? 1 : 0;
    std::size_t line_length = 0;
    for (Move move : played_moves) {
      std::string token;
      if (ply == 0 || position.board.side_to_move == WHITE) {
        token = ToString((ply + numbering_shift) / 2 + 1) + ".";
        if (ply == 0 && black_opens) token += " ...";
        token += ' ';
      }
      token += MoveToSAN(position.board, move);
      token += ' ';
      line_length += token.size();
      if (line_length > PGN_LINE_LENGTH) {
        out << '\n';
        line_length = token.size();
      }
      out << token;
      position.PlayMove(move, keys);
      ++ply;
    }

    // 4. The result line.
    out << '\n' << result << '\n';
  } catch (const std::ios::failure&) {
    throw io_error();
  }
}
