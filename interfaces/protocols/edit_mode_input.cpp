/*
 * Reads edit-mode input for console and XBoard users alike: a word is matched first against a
 * fixed table of edit commands, then parsed as a piece letter followed by a square. The result
 * comes back as an EditModeCommand. The square and piece are handed back through out parameters
 * for piece commands only.
 */
#include "interfaces/protocols/edit_mode_input.h"

#include <cctype>
#include <string>

#include "board/board_types.h"
#include "board/move_notation.h"
#include "foundation/exceptions.h"
#include "foundation/os_dependent.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/tokenized_line.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

namespace {

// Pairs a command word with its edit command; the table is searched in order and the first exact
// match wins.
struct EditWord {
  const std::string* word;
  EditModeCommand command;
};

const EditWord EDIT_WORDS[] = {
    {&T::CMD_EDIT_CLEAR, emClearBoard}, {&T::CMD_EDIT_COLOR, emSwitchColor},
    {&T::CMD_RESTORE, emRestore},       {&T::CMD_S, emSwitchSide},
    {&T::CMD_EDIT_END, emConfirm},      {&T::CMD_CANCEL, emCancel},
    {&T::CMD_QUIT, emCancel},           {&T::CMD_HELP, emHelp},
    {&T::CMD_VERIFY, emVerify},         {&T::CMD_DISPLAY, emDisplay},
};

// The piece type of a piece letter (upper case), -1 for any other character.
int PieceOfLetter(char letter) {
  // Only upper-case letters match, so the caller upper-cases the first character; X yields
  // NO_PIECE, which the caller turns into a square-clearing command.
  switch (letter) {
    case 'P':
      return PAWN;
    case 'N':
      return KNIGHT;
    case 'B':
      return BISHOP;
    case 'R':
      return ROOK;
    case 'Q':
      return QUEEN;
    case 'K':
      return KING;
    case 'X':
      return NO_PIECE;
    default:
      return -1;
  }
}

}  // namespace

EditModeCommand ReadEditModeCommand(const GameContext& context, const UserBoard& game, int& square,
                                    int& piece) {
  // Reset first so that every non-piece command returns with the no-square and no-piece marks.
  square = EDIT_NO_SQUARE;
  piece = EDIT_NO_PIECE;
  for (;;) {
    BasicProtocol& protocol = context.GetProtocol();
    protocol.PrintEditPrompt(game);
    const std::string line = ReadInputLine();
    TokenizedLine tokenized;
    try {
      tokenized = TokenizeLine(line);
    } catch (const ZoraxUtils::tokenize_exception&) {
      // The line is reported and the loop prompts again.
      protocol.PrintLine(ErrorCommand(true, T::ERR_TOKENIZE_INPUT, line).message());
      continue;
    }
    // Empty lines and lines of several words are skipped without a reply.
    if (tokenized.tokens.size() != 1) continue;
    const std::string& word = tokenized.tokens.front();
    for (const EditWord& entry : EDIT_WORDS)
      if (word == *entry.word) return entry.command;
    const int type =
        PieceOfLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
    // e.g. "ke1" passes, since k upper-cased is K, e is a file letter and 1 a rank digit; "Ke9"
    // and "Ke10" fall through to the unknown-command error.
    if (type >= 0 && word.size() == 3 && IsFileLetter(word[1]) && IsRankDigit(word[2])) {
      square = SquareFromText(word[1], word[2]);
      piece = type;
      return type == NO_PIECE ? emClearSquare : emSetPiece;
    }
    protocol.PrintLine(ErrorCommand(true, T::ERR_UNKNOWN_COMMAND, line).message());
  }
}

}  // namespace ZoraxInterfaces
