// Commands that read and write positions (FEN) and games (PGN) in files.
// File names are relative to the working directory. Only regular files of
// a sane size are read; a file is written whole or not at all (a new file
// beside it replaces it), so a failed write leaves the old file as it was.
#pragma once

#include <string>

#include "interfaces/command.h"

namespace ZoraxInterfaces {

// "read_fen": the game becomes the position of the file's first six words.
// Force mode only.
class Command_ReadFEN : public Command {
 public:
  Command_ReadFEN(std::string name, std::string file_name)
      : Command(std::move(name)), file_name(std::move(file_name)) {}
  void Execute(GameContext& context) override;
  const std::string& FileName() const { return file_name; }

 private:
  std::string file_name;
  bool checked = false;
};

// "write_fen": the current position.
class Command_WriteFEN : public Command {
 public:
  Command_WriteFEN(std::string name, std::string file_name)
      : Command(std::move(name)), file_name(std::move(file_name)) {}
  void Execute(GameContext& context) override;
  const std::string& FileName() const { return file_name; }

 private:
  std::string file_name;
};

// "read_pgn": the file's first game, at its start position with all its
// moves to replay with "next". Force mode only.
class Command_ReadPGN : public Command {
 public:
  Command_ReadPGN(std::string name, std::string file_name)
      : Command(std::move(name)), file_name(std::move(file_name)) {}
  void Execute(GameContext& context) override;
  const std::string& FileName() const { return file_name; }

 private:
  std::string file_name;
  bool checked = false;
};

// "write_pgn": the whole game with the players' names.
class Command_WritePGN : public Command {
 public:
  Command_WritePGN(std::string name, std::string file_name)
      : Command(std::move(name)), file_name(std::move(file_name)) {}
  void Execute(GameContext& context) override;
  const std::string& FileName() const { return file_name; }

 private:
  std::string file_name;
};

}  // namespace ZoraxInterfaces
