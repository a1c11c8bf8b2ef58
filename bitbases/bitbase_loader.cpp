/*
 * Maps the two pawn bitbase files read-only from the executable's directory and publishes their
 * bytes through two global pointers that the probing code reads; a pointer stays null until its
 * file maps. ReloadBitbases writes one log-only report of where it looked and, for each file,
 * whether it was found, could not be opened or is missing. A missing or unopenable file leaves its
 * earlier mapping and pointer as they were.
 */
#include <memory>

#include "bitbases/pawn_bitbases.h"
#include "foundation/logfile.h"
#include "foundation/memory_mapped_file.h"
#include "foundation/os_dependent.h"

namespace ZoraxBitbases {

const std::uint8_t* two_pawns_bitbase_data = nullptr;
const std::uint8_t* rammed_pawn_bitbase_data = nullptr;

namespace {

using ZoraxUtils::ReadOnlyMemoryMappedFile;

// The mappings behind the two pointers; unmapped at process exit.
std::unique_ptr<ReadOnlyMemoryMappedFile> two_pawns_file;
std::unique_ptr<ReadOnlyMemoryMappedFile> rammed_pawn_file;

// The new mapping is built completely before data and holder change, so a failed open keeps the
// previous pointer and mapping valid; the mapping's IOException becomes CouldNotOpenFileException,
// which LoadOne catches.
void Map(const std::string& path, std::uint64_t size,
         std::unique_ptr<ReadOnlyMemoryMappedFile>& holder, const std::uint8_t*& data) {
  std::unique_ptr<ReadOnlyMemoryMappedFile> file;
  try {
    file = std::make_unique<ReadOnlyMemoryMappedFile>(path, size);
  } catch (const ReadOnlyMemoryMappedFile::IOException&) {
    throw CouldNotOpenFileException(path);
  }
  data = file->data;
  holder.swap(file);  // the old mapping goes when `file` does
}

void LoadOne(const char* name, void (*map)(const std::string&), const char* found,
             const char* failed, const char* not_found_head, const char* not_found_tail) {
  const std::string path = BitbaseFilePath(name);
  if (FileExists(path)) {
    try {
      map(path);
      PrintPiece(found);
    } catch (const CouldNotOpenFileException&) {
      PrintPiece(failed);
    }
  } else {
    PrintPiece(not_found_head + path + not_found_tail);
  }
}

}  // namespace

std::string BitbaseFilePath(const std::string& name) {
  return GetExecutableDirectory("") + "/" + name;
}

void MapTwoPawnsBitbase(const std::string& path) {
  Map(path, TWO_PAWNS_FILE_SIZE, two_pawns_file, two_pawns_bitbase_data);
}

void MapRammedPawnBitbase(const std::string& path) {
  Map(path, RAMMED_PAWN_FILE_SIZE, rammed_pawn_file, rammed_pawn_bitbase_data);
}

void ReloadBitbases() {
  // 1. One log-only message.
  OutputLock lock;
  // Held across both LoadOne calls, so the whole report is printed as one message and goes to the
  // log only.
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  // 2. Where.
  PrintPiece("Loading bitbases (executables directory='" + GetExecutableDirectory("") + "'):\n");
  // 3., 4. The two files.
  LoadOne("kp_kp.obb", MapTwoPawnsBitbase, "- two pawns bitbases found\n",
          "Warning: Failed to open two pawns bitbases.\n", "- two pawns bitbases not found ('",
          "')\n");
  LoadOne("kpp_kp_ram.obb", MapRammedPawnBitbase, "- rammed pawn bitbases found\n",
          "Warning: Failed to open rammed pawn bitbases\n", "- rammed pawn bitbases not found ('",
          "').\n");
  // 5. No other bitbases.
  PrintPiece("- generic bitbases disabled\n");
}

}  // namespace ZoraxBitbases
