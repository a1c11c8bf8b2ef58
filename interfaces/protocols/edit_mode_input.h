// The input of edit mode: the "edit" command reads its lines itself, one at
// a time, past the main loop and the command factory. Console users and
// XBoard front ends use the same words.
#pragma once

#include <cstdint>

class UserBoard;

namespace ZoraxInterfaces {

class GameContext;

enum EditModeCommand : std::int32_t {
  emClearBoard = 0,   // "#"
  emSwitchColor = 1,  // "c": the colour of the pieces being placed
  emSetPiece = 2,     // a piece letter and a square, e.g. "Ke1"
  emClearSquare = 3,  // "X" and a square
  emRestore = 4,      // "restore": back to the position edit mode started from
  emSwitchSide = 5,   // "s": the side to move
  emConfirm = 6,      // "."
  emCancel = 7,       // "cancel" or "quit"
  emHelp = 8,         // "help"
  emVerify = 9,       // "verify": is the position legal
  emDisplay = 10      // "display"
};

// Marks of the out parameters for commands without a square or a piece.
inline constexpr int EDIT_NO_SQUARE = -1;
inline constexpr int EDIT_NO_PIECE = 100;

// Prompts through the context's active protocol (fetched at every prompt, so
// a protocol switch is respected), reads one line from standard input,
// blocking, and classifies it; repeats until a line is a command and returns
// it. For a piece command square is the square (0..63) and piece the piece
// type (0 for "X"); otherwise they are EDIT_NO_SQUARE and EDIT_NO_PIECE.
//  - A line that is not exactly one word (empty, or several words) is read
//    again without a reply.
//  - A word of the table is compared exactly (case-sensitive).
//  - A piece word has three characters: a piece letter P N B R Q K or X in
//    either case, a file letter a-h in either case and a rank digit 1-8.
//  - Any other word is answered with "Error (unknown command): " and the
//    line, an unterminated quote with "Error (could not tokenize the input
//    string): " and the line, and the next line is read.
// End of input reads as "quit", so edit mode ends without changes.
EditModeCommand ReadEditModeCommand(const GameContext& context, const UserBoard& game, int& square,
                                    int& piece);

}  // namespace ZoraxInterfaces
