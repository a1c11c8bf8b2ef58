/*
 * Shows which endgame databases are supported and loaded, opens Nalimov tablebases from a
 * directory, and probes one FEN position in both the bitbases and the tablebases. The init and
 * probe commands check their arguments only on the first run through checked; later runs repeat
 * only the work. The probe sets up its own UserBoard, so the game in the context is left alone.
 */
#include "interfaces/commands/tablebase_commands.h"

#include "bitbases/pawn_bitbases.h"
#include "bitbases/zorax_tablebases.h"
#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

void Command_DisplayTablebasesStatus::Execute(GameContext&) {
  // A null data pointer means that bitbase was not loaded, which adds "not " to the line.
  const char* const two_pawns = ZoraxBitbases::two_pawns_bitbase_data ? "" : "not ";
  const char* const rammed_pawn = ZoraxBitbases::rammed_pawn_bitbase_data ? "" : "not ";
  Print("Supported bitbases/tablebases:\n", "Nalimov tablebases (type=", T::HASH_NALIMOV, ")\n",
        "King+pawn vs king bitbases (built-in)\n", "King+pawn vs king+pawn bitbases (", two_pawns,
        "loaded)\n", "King+pawn+pawn vs king+pawn with pawn ram bitbases (", rammed_pawn,
        "loaded)\n");
  done = true;
}

Command_InitTablebases::Command_InitTablebases(std::string name, std::string type,
                                               std::string size_text, std::string path)
    : Command(std::move(name)),
      type(std::move(type)),
      path(std::move(path)),
      size_text(std::move(size_text)) {}

Command_InitTablebases::~Command_InitTablebases() = default;

void Command_InitTablebases::Execute(GameContext& context) {
  // 1. The type, the size and the mode, once.
  if (!checked) {
    if (type != T::HASH_NALIMOV) throw ErrorCommand(true, T::ERR_PARSE_TYPE, name);
    // Only the Nalimov type passes; the initializer is made before the size and mode checks and is
    // owned by the command from then on.
    initializer = ZoraxTablebases::CreateNalimovInitializer();
    try {
      // Size text that ParseByteSize cannot read raises string_conversion_error, which becomes a
      // refused command.
      size_in_bytes = ParseByteSize(size_text);
    } catch (const string_conversion_error&) {
      throw ErrorCommand(true, T::ERR_PARSE_NEW_SIZE, name);
    }
    // The mode is checked last, so a bad type or size is reported first even outside force mode.
    if (context.mode != FORCE) throw ErrorCommand(true, T::ERR_MUST_BE_FORCE_MODE, name);
    checked = true;
  }
  // 2.-4. Open them; a failure lets start-up go on.
  try {
    // Runs on every run once the checks have passed; the initializer made on the first run is
    // reused.
    initializer->Initialize(path, size_in_bytes);
  } catch (const ZoraxTablebases::TB_Exception& e) {
    // An ignorable error, unlike the ErrorCommand thrown above.
    throw IgnorableErrorCommand(e.message(), name);
  }
  done = true;
}

Command_Probe::Command_Probe(std::string name, std::string fen)
    : Command(std::move(name)), fen(std::move(fen)) {}

void Command_Probe::Execute(GameContext&) {
  // 1. The position, once.
  if (!checked) {
    try {
      board.SetFEN(fen);
    } catch (const UserBoard::io_error&) {
      throw ErrorCommand(true, T::ERR_INCONSISTENT_FEN, name);
    } catch (const UserBoard::invalid_position&) {
      throw ErrorCommand(true, T::ILLEGAL_POSITION_HEAD, name);
    }
    checked = true;
  }
  // 2. The diagram and both probes as one message.
  const BOARD& position = board.CurrentBoard();
  // The lock is held through every PrintPiece below, so the diagram and both probe results come
  // out as one message.
  OutputLock lock;
  board.Print(true);
  PrintPiece("\nProbing bitbases: ");
  std::int32_t score = 0;
  // A return of 0 means a hit with score filled in; any other return prints "not found" and the
  // score is not shown.
  if (ZoraxBitbases::ProbeBitbases(position, score) == 0) {
    PrintPiece("result=");
    PrintPiece(score);
  } else {
    PrintPiece("not found");
  }
  PrintPiece("\nProbing tablebases: ");
  // score is reused for the tablebase probe and is printed only on ptrSuccess.
  switch (ZoraxTablebases::ProbeTablebase(position, score)) {
    case ZoraxTablebases::ptrSuccess:
      PrintPiece("result=");
      PrintPiece(score);
      break;
    case ZoraxTablebases::ptrNotAvailable:
      PrintPiece("not found");
      break;
    case ZoraxTablebases::ptrLookupQueued:
      PrintPiece("queued (this should never happen!)");
      break;
    case ZoraxTablebases::ptrDisabled:
      PrintPiece("disabled (not loaded)");
      break;
  }
  PrintPiece("\n");
  done = true;
}

}  // namespace ZoraxInterfaces
