// Reading one game of a PGN file into the game record.
#include <cctype>
#include <istream>
#include <limits>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game_tags.h"
#include "board/move_parser.h"
#include "board/stream_exception_guard.h"
#include "board/user_board.h"
#include "foundation/text_constants.h"

namespace {

// Longest stretch skipped for a comment or the rest of a line.
constexpr std::streamsize MAX_SKIPPED = 1000;

// Skips up to and including the delimiter, at most MAX_SKIPPED characters. At the end of the
// input nothing is left to skip (and the stream must not fail for it).
void SkipPast(std::istream& in, char delimiter) {
  if (!in.eof()) in.ignore(MAX_SKIPPED, delimiter);
}

void SetTag(GameTags& tags, const std::string& name, const std::string& value) {
  if (name == ZoraxTexts::TAG_EVENT)
    tags.event = value;
  else if (name == ZoraxTexts::TAG_SITE)
    tags.site = value;
  else if (name == ZoraxTexts::TAG_DATE)
    tags.date = value;
  else if (name == ZoraxTexts::TAG_ROUND)
    tags.round = value;
  else if (name == ZoraxTexts::TAG_WHITE)
    tags.white = value;
  else if (name == ZoraxTexts::TAG_BLACK)
    tags.black = value;
  else if (name == ZoraxTexts::TAG_TIME_CONTROL)
    tags.time_control = value;
  else if (name == ZoraxTexts::TAG_FEN)
    tags.fen = value;
  // Every other tag, Result among them, is read and ignored.
}

// Tag lines up to the first character that is no "[", which is put back.
void ReadTagSection(std::istream& in, GameTags& tags) {
  tags = GameTags();
  for (;;) {
    char c;
    in >> c;
    if (c != '[') {
      in.unget();
      return;
    }
    std::string name;
    in >> name;
    in.get();
    std::string rest;
    std::getline(in, rest);
    // A line ended by CR LF reads like one ended by LF.
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    if (rest.size() < 3 || rest.front() != '"' || rest.compare(rest.size() - 2, 2, "\"]") != 0)
      throw UserBoard::io_error();
    SetTag(tags, name, rest.substr(1, rest.size() - 3));
  }
}

// Removes a move-number prefix glued to a word: digits, one to three dots, then at least one
// more character (12.e4 is e4, 12...Nf6 is Nf6).
void StripMoveNumber(std::string& word) {
  std::size_t digits = 0;
  while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
  if (digits == 0) return;
  std::size_t dots = 0;
  while (digits + dots < word.size() && dots < 3 && word[digits + dots] == '.') ++dots;
  if (dots == 0 || digits + dots == word.size()) return;
  word.erase(0, digits + dots);
}

bool IsResultText(const std::string& word) {
  return word == ZoraxTexts::RESULT_WHITE_WINS || word == ZoraxTexts::RESULT_BLACK_WINS ||
         word == ZoraxTexts::RESULT_DRAW || word == ZoraxTexts::RESULT_UNDECIDED;
}

}  // namespace

void UserBoard::ReadPGN(std::istream& in, GameTags& tags) {
  try {
    StreamExceptionGuard guard(in);
    ReadTagSection(in, tags);

    // 1. The start position.
    BoardWithState first_position;
    std::int32_t ply_offset = 0;
    if (!tags.fen.empty())
      ParseFEN(tags.fen, first_position, ply_offset);
    else
      first_position.SetStartPosition();

    // 2. A working copy with its own key list.
    BoardWithState position = first_position;
    std::vector<Move> moves;
    moves.reserve(300);
    PositionKeyList keys;
    keys.reserve(300);

    // 3. Words up to the result.
    std::string word;
    for (;;) {
      in >> word;
      StripMoveNumber(word);
      if (IsResultText(word)) {
        SkipPast(in, '\n');
        break;
      }
      if (word.back() == '.') continue;
      if (word.front() == '{') {
        if (word.find('}') == std::string::npos) SkipPast(in, '}');
        continue;
      }
      if (word.front() == ';') {
        SkipPast(in, '\n');
        continue;
      }
      if (position.state.result != 0) throw invalid_move();
      std::int32_t reason = 0;
      const Move move = ParseMoveText(word, position.board, reason);
      if (move == INVALID) throw invalid_move();
      position.PlayMove(move, keys);
      moves.push_back(move);
    }

    // 4. The game afresh, all its moves stacked with the first one on top.
    StartGame(first_position, ply_offset);
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) next_moves.push_back(*move);
  } catch (const std::ios::failure&) {
    throw io_error();
  }
}
