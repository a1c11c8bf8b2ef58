#include "interfaces/commands/file_commands.h"

#include <sstream>
#include <utility>

#include "board/game_tags.h"
#include "board/user_board.h"
#include "foundation/exceptions.h"
#include "foundation/regular_file_reader.h"
#include "foundation/replacing_file_writer.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

namespace {

// The whole text of the file; a file that cannot be opened gives "could not
// open file", one that is no regular file of a sane size or cannot be read
// gives the command's read error.
std::string ReadTextFile(const std::string& file_name, const std::string& read_error,
                         const std::string& line) {
  std::string text;
  switch (ZoraxUtils::ReadRegularFile(file_name, text)) {
    case ZoraxUtils::ReadFileResult::OK:
      return text;
    case ZoraxUtils::ReadFileResult::OPEN_FAILED:
      throw ErrorCommand(true, T::ERR_OPEN_FILE, line);
    default:
      throw ErrorCommand(true, read_error, line);
  }
}

// Makes the text the file's content, or leaves the file as it was and
// throws "could not open file" or the command's write error.
void WriteTextFile(const std::string& file_name, const std::string& text,
                   const std::string& write_error, const std::string& line) {
  switch (ZoraxUtils::ReplaceFileContents(file_name, text)) {
    case ZoraxUtils::ReplaceFileResult::OK:
      return;
    case ZoraxUtils::ReplaceFileResult::OPEN_FAILED:
      throw ErrorCommand(true, T::ERR_OPEN_FILE, line);
    case ZoraxUtils::ReplaceFileResult::WRITE_FAILED:
      throw ErrorCommand(true, write_error, line);
  }
}

// The game read replaces the old one. As with "setboard", no reply of the
// old game stays predicted (it would be made on the new one) and the clock
// runs for the new side to move.
void InstallGame(GameContext& context, UserBoard& game) {
  context.board = std::move(game);
  context.predicted_move = NO_PREDICTED_MOVE;
  context.clock.Stop();
  context.clock.Reset(context.board.SideToMove());
}

void RequireForceMode(const GameContext& context, bool& checked, const std::string& line) {
  if (checked) return;
  if (context.mode != FORCE) throw ErrorCommand(true, T::ERR_MUST_BE_FORCE_MODE, line);
  checked = true;
}

}  // namespace

void Command_ReadFEN::Execute(GameContext& context) {
  RequireForceMode(context, checked, name);
  std::istringstream in(ReadTextFile(file_name, T::ERR_READ_FEN_FILE, name));
  UserBoard game;
  try {
    game.ReadFEN(in);
  } catch (const UserBoard::io_error&) {
    throw ErrorCommand(true, T::ERR_READ_FEN_FILE, name);
  } catch (const UserBoard::invalid_position&) {
    throw ErrorCommand(true, T::ILLEGAL_POSITION_HEAD, name);
  }
  InstallGame(context, game);
  context.GetProtocol().DisplayBoard(context.board);
  done = true;
}

void Command_ReadPGN::Execute(GameContext& context) {
  RequireForceMode(context, checked, name);
  std::istringstream in(ReadTextFile(file_name, T::ERR_READ_PGN_FILE, name));
  UserBoard game;
  GameTags tags;
  try {
    game.ReadPGN(in, tags);
  } catch (const UserBoard::io_error&) {
    throw ErrorCommand(true, T::ERR_READ_PGN_FILE, name);
  } catch (const UserBoard::invalid_move&) {
    throw ErrorCommand(true, T::ILLEGAL_MOVE_HEAD, name);
  } catch (const UserBoard::invalid_position&) {
    throw ErrorCommand(true, T::ILLEGAL_POSITION_HEAD, name);
  }
  InstallGame(context, game);
  BasicProtocol& protocol = context.GetProtocol();
  protocol.DisplayBoard(context.board);
  protocol.DisplayGameInformation(tags);
  done = true;
}

void Command_WriteFEN::Execute(GameContext& context) {
  std::ostringstream out;
  try {
    context.board.WriteFEN(out);
  } catch (const UserBoard::io_error&) {
    throw ErrorCommand(true, T::ERR_WRITE_FEN_FILE, name);
  }
  WriteTextFile(file_name, out.str(), T::ERR_WRITE_FEN_FILE, name);
  done = true;
}

void Command_WritePGN::Execute(GameContext& context) {
  GameTags tags;
  tags.white = context.white_player.name;
  tags.black = context.black_player.name;
  std::ostringstream out;
  try {
    context.board.WritePGN(out, tags);
  } catch (const UserBoard::io_error&) {
    throw ErrorCommand(true, T::ERR_WRITE_PGN_FILE, name);
  }
  WriteTextFile(file_name, out.str(), T::ERR_WRITE_PGN_FILE, name);
  done = true;
}

}  // namespace ZoraxInterfaces
