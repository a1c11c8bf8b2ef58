// Fuzz target of whole command lines. The lines of the input are the
// standard input of a user interface as the program builds it (console
// protocol, the start-up with no options), whose main loop reads, parses and
// executes them through the command factory on its game context, starts the
// searches they ask for and acts on their results, until end of input (read
// as "quit"). The search algorithm is a test double that answers every
// request at once, so a search ends within moments, and analysis and
// pondering end with the input. Files are read and written in a private
// working directory.
//
// Lines that would make a run slow or huge, or touch files outside the
// working directory, are left out before the run; each command still runs
// with small arguments and with those it refuses at once:
//  - a file command (read_fen, read_pgn, read_settings, write_fen, write_pgn,
//    write_settings, logfile, tb) with a "/" in its arguments: paths stay in
//    the working directory (a write could touch any file, a read of a device
//    such as /dev/zero never ends);
//  - "hash" and "tb" with a size above MAX_TABLE_BYTES;
//  - "cores" above MAX_CORES (a larger count is taken as the engine's bound);
//  - "generate" with a job it would run (two_pawns, rammed_pawn, all): it
//    writes bitbase files beside the program and computes for minutes;
//  - "verify" with jobs while bitbase files lie beside the program (without
//    them each job fails at once);
//  - "perft" without a depth or deeper than MAX_PERFT_DEPTH: counts for
//    seconds to hours.
// After the run the game record must still hold a valid position that its
// moves lead to from its start.
#include <stdio.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bitbases/pawn_bitbases.h"
#include "board/user_board.h"
#include "foundation/os_dependent.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "fuzz/support/fuzz_support.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/tokenized_line.h"
#include "interfaces/user_interface.h"
#include "tests/interfaces/interfaces_test_support.h"

namespace {

namespace T = ZoraxTexts;

// Within the capacity of a pipe, so the whole input is written before the
// interface reads it.
constexpr std::size_t MAX_INPUT = 8192;
constexpr int MAX_PERFT_DEPTH = 3;
constexpr std::uint64_t MAX_TABLE_BYTES = std::uint64_t{16} << 20;
constexpr int MAX_CORES = 4;

bool IsFileCommand(const std::string& word) {
  for (const std::string* command :
       {&T::CMD_READ_FEN, &T::CMD_READ_PGN, &T::CMD_READ_SETTINGS, &T::CMD_WRITE_FEN,
        &T::CMD_WRITE_PGN, &T::CMD_WRITE_SETTINGS, &T::CMD_LOGFILE, &T::CMD_TB}) {
    if (word == *command) return true;
  }
  return false;
}

// Whether a size argument is small enough; one that does not parse is
// refused at once.
bool IsSmallSize(const std::string& text) {
  try {
    return ParseByteSize(text) <= MAX_TABLE_BYTES;
  } catch (const string_conversion_error&) {
    return true;
  }
}

// Whether the words after the command name, their quotes taken out, contain
// one of the names.
bool MentionsAny(const std::vector<std::string>& tokens,
                 std::initializer_list<const std::string*> names) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    std::string bare;
    for (char c : tokens[i])
      if (c != '"' && c != '\'') bare += c;
    for (const std::string* name : names) {
      if (bare.find(*name) != std::string::npos) return true;
    }
  }
  return false;
}

bool BitbaseFilesPresent() {
  for (const std::string* file : {&T::TWO_PAWNS_BITBASE_FILE, &T::RAMMED_PAWN_BITBASE_FILE}) {
    if (FileExists(ZoraxBitbases::BitbaseFilePath(*file))) return true;
  }
  return false;
}

// Whether the line may be passed on (see the list above). A line that does
// not tokenize reaches no command: it is passed on for its error reply.
bool IsSafe(const std::string& line) {
  ZoraxInterfaces::TokenizedLine tokenized;
  try {
    tokenized = ZoraxInterfaces::TokenizeLine(line);
  } catch (const ZoraxUtils::tokenize_exception&) {
    return true;
  }
  const std::vector<std::string>& tokens = tokenized.tokens;
  if (tokens.empty()) return true;
  const std::string& word = tokens[0];
  if (IsFileCommand(word)) {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      if (tokens[i].find('/') != std::string::npos) return false;
    }
    // tb <type> <cache size> <directory>
    return word != T::CMD_TB || tokens.size() < 3 || IsSmallSize(tokens[2]);
  }
  if (word == T::CMD_HASH) return tokens.size() != 2 || IsSmallSize(tokens[1]);
  if (word == T::CMD_CORES) {
    if (tokens.size() != 2) return true;
    try {
      return StringToInt(tokens[1]) <= MAX_CORES;
    } catch (const string_conversion_error&) {
      return true;
    }
  }
  // The job words may be quoted or bracketed: any mention counts.
  if (word == T::CMD_GENERATE)
    return !MentionsAny(tokens, {&T::JOB_TWO_PAWNS, &T::JOB_RAMMED_PAWN, &T::JOB_ALL});
  if (word == T::CMD_VERIFY) return tokens.size() == 1 || !BitbaseFilesPresent();
  if (word == T::CMD_PERFT) {
    if (tokens.size() != 2) return tokens.size() > 2;  // more words: refused at once
    try {
      return StringToInt(tokens[1]) <= MAX_PERFT_DEPTH;
    } catch (const string_conversion_error&) {
      return true;  // refused at once
    }
  }
  return true;
}

// Makes the text the whole standard input, ending in end of input.
void SetStandardInput(const std::string& text) {
  int fds[2];
  FUZZ_CHECK(pipe(fds) == 0, "no pipe");
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
    FUZZ_CHECK(n > 0, "cannot fill the pipe");
    written += static_cast<std::size_t>(n);
  }
  close(fds[1]);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  ResetInput();
}

void CheckGame(const UserBoard& game) {
  FUZZ_CHECK(game.CurrentBoard().IsValid(), "the game ends in an invalid position");
  UserBoard replay = game;
  replay.GoToStart();
  // Moves taken back stay in the record for "next": replay only the played ones.
  for (std::size_t i = 0; i < game.PlayedMoves().size(); ++i) replay.RedoMove();
  FUZZ_CHECK(replay.GetFEN() == game.GetFEN(), "the moves of the game lead elsewhere");
  replay.RedoAllMoves();
  FUZZ_CHECK(replay.CurrentBoard().IsValid(), "the moves taken back lead to an invalid position");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ZoraxFuzz::DisableLog();
  ZoraxFuzz::DiscardStandardOutput();
  ZoraxFuzz::WorkingDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MAX_INPUT) return 0;
  std::string input;
  for (const std::string& line : ZoraxFuzz::SplitLines(ZoraxFuzz::AsText(data, size))) {
    if (IsSafe(line)) input += line + "\n";
  }
  ZoraxFuzz::ClearWorkingDirectory();
  ZoraxFuzz::InWorkingDirectory in_working_directory;
  SetStandardInput(input);

  ZoraxInterfaces::UserInterface ui(std::make_unique<ZoraxInterfaces::ConsoleProtocol>(),
                                    std::make_unique<InterfacesTest::ScriptedSearchAlg>(), {});
  ui.Run();
  CheckGame(ui.Context().board);
  return 0;
}
