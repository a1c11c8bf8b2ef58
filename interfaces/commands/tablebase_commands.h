// Commands that load, show and probe the endgame databases: "tb" alone (the
// supported databases and which bitbase files are loaded), "tb" with a type,
// a cache size and a directory (opens the tablebases there), and "probe" (a
// FEN position looked up in the bitbases and the tablebases).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bitbases/tablebase_initializer.h"
#include "board/user_board.h"
#include "interfaces/command.h"

namespace ZoraxInterfaces {

class Command_DisplayTablebasesStatus : public Command {
 public:
  using Command::Command;
  void Execute(GameContext& context) override;
};

// Type, cache size and directory. Accepted only in force mode; a directory
// that cannot be opened is an ignorable error (start-up goes on).
class Command_InitTablebases : public Command {
 public:
  using Initializer = ZoraxTablebases::Initializer;

  Command_InitTablebases(std::string name, std::string type, std::string size_text,
                         std::string path);
  ~Command_InitTablebases() override;
  void Execute(GameContext& context) override;
  const std::string& Type() const { return type; }
  const std::string& SizeText() const { return size_text; }
  const std::string& Path() const { return path; }

 private:
  std::string type;
  std::string path;
  std::string size_text;
  std::uint64_t size_in_bytes = 0;
  std::unique_ptr<Initializer> initializer;
  bool checked = false;
};

// Probes a position given as FEN on a game record of its own; the game of
// the context is not touched.
class Command_Probe : public Command {
 public:
  Command_Probe(std::string name, std::string fen);
  void Execute(GameContext& context) override;
  const std::string& Text() const { return fen; }

 private:
  std::string fen;
  UserBoard board;
  bool checked = false;
};

}  // namespace ZoraxInterfaces
