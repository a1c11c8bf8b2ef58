// Fuzz target of the reader of our tablebase files (the files the table
// builder writes). The input makes one or two files of a three-man table in
// an empty directory, which the "tb" command's initialisation then opens:
//   byte 0      bits 0-2 the material (kqk, krk, kbk, knk, kpk), bit 3 the
//               side to move of the file, bit 4 a second file for the other
//               side (the same header with the side byte changed), bit 5
//               the values repeated to the table's size, bits 6-7 the cache
//               size (none, the smallest, 100000 bytes, too small);
//   bytes 1-32  the header;
//   the rest    the value bytes.
// Opening either fails with the tablebase error or registers the files;
// probes then answer within the score range, the same for a position and
// its colour-flipped twin, and reads outside a table answer "not available".
// A pawnless table with both files is also loaded and checked by the table
// builder, which may refuse the values with an exception but must not fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "bitbases/tablebase_access.h"
#include "bitbases/tablebase_builder.h"
#include "bitbases/tablebase_file_format.h"
#include "bitbases/tablebase_material.h"
#include "bitbases/zorax_tablebases.h"
#include "board/board.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using namespace ZoraxTablebaseAccess;

// Table sizes: 40960 value bytes without pawns, 131072 with.
constexpr std::size_t MAX_INPUT = 1 + sizeof(TableFileHeader) + 131072;
constexpr int MAX_PROBES = 24;

const char* const MATERIALS[] = {"kqk", "krk", "kbk", "knk", "kpk"};
const std::int32_t CACHE_SIZES[] = {0, static_cast<std::int32_t>(16 * TablebaseFiles::SLOT_BYTES),
                                    100000, 1000};

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte(std::size_t i) const { return i < size ? data[i] : 0; }
};

// The piece codes of the table's men: white king, black king, the third.
void PieceCodes(const Material& material, int codes[3]) {
  codes[0] = PieceCode(WHITE, KING);
  codes[1] = PieceCode(BLACK, KING);
  static const int TYPES[MATERIAL_KINDS] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  for (int kind = 0; kind < MATERIAL_KINDS; ++kind) {
    if (material.counts[0][kind]) codes[2] = PieceCode(WHITE, TYPES[kind]);
  }
}

void Probe(const Material& material, const Input& input, std::size_t body) {
  int codes[3];
  PieceCodes(material, codes);
  for (int n = 0; n < MAX_PROBES; ++n) {
    const std::size_t at = body + 4 * static_cast<std::size_t>(n);
    if (at + 4 > input.size) break;
    std::int8_t squares[64] = {};
    int placed[3];
    for (int man = 0; man < 3; ++man) placed[man] = input.Byte(at + man) & 63;
    if (placed[0] == placed[1] || placed[0] == placed[2] || placed[1] == placed[2]) continue;
    for (int man = 0; man < 3; ++man) squares[placed[man]] = static_cast<std::int8_t>(codes[man]);
    BOARD board;
    if (!board.SetUp(squares, input.Byte(at + 3) & 1, 0, NO_CASTLING)) continue;

    std::int32_t score = 0;
    const auto result = ZoraxTablebases::ProbeTablebase(board, score);
    FUZZ_CHECK(result == ZoraxTablebases::ptrSuccess || result == ZoraxTablebases::ptrNotAvailable,
               "a probe after a successful opening answers " + std::to_string(result));
    if (result != ZoraxTablebases::ptrSuccess) continue;
    FUZZ_CHECK(score >= -32767 && score <= 32767, "score out of range: " + std::to_string(score));

    BOARD flipped;
    board.FlipColours(flipped);
    std::int32_t flipped_score = 0;
    if (ZoraxTablebases::ProbeTablebase(flipped, flipped_score) == ZoraxTablebases::ptrSuccess) {
      FUZZ_CHECK(flipped_score == score, "the flipped position scores " +
                                             std::to_string(flipped_score) + ", not " +
                                             std::to_string(score));
    }
  }
}

// Reads at the edges of the registered table and outside it.
void ReadOutside(const Material& material) {
  TablebaseAccess& access = ActiveAccess();
  const std::uint64_t size = TableIndexing(material).Size();
  for (int side = 0; side < 2; ++side) {
    if (!access.IsRegistered(1, side)) continue;
    const int last = access.Value(1, side, size - 1);
    FUZZ_CHECK(last == TB_NOT_AVAILABLE || (last >= -32766 && last <= 32767),
               "the last value reads as " + std::to_string(last));
    for (std::uint64_t index : {size, size + 1, ~std::uint64_t{0}})
      FUZZ_CHECK(access.Value(1, side, index) == TB_NOT_AVAILABLE, "a read beyond the table");
  }
  for (int table : {-1, 0, 2})
    FUZZ_CHECK(access.Value(table, 0, 0) == TB_NOT_AVAILABLE, "a read of an unknown table");
}

void CheckWithBuilder(const Material& material) {
  try {
    ZoraxTablebaseBuilder::TableBuilder builder(ZoraxFuzz::WorkingDirectory(), 1);
    builder.Build(material, nullptr);
    builder.CountInconsistencies(material);
  } catch (const std::exception&) {
    // The builder's refusal of values that no table holds.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ZoraxFuzz::DisableLog();
  // The access layer reports ignored files on standard error; keep them.
  ZoraxFuzz::WorkingDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MAX_INPUT) return 0;
  const Input input{data, size};
  const std::uint8_t flags = input.Byte(0);
  Material material;
  ParseMaterialName(MATERIALS[(flags & 7) % 5], material);
  const int side = (flags >> 3) & 1;
  const bool both_sides = (flags >> 4) & 1;
  const bool padded = (flags >> 5) & 1;
  const std::int32_t cache_size = CACHE_SIZES[flags >> 6];

  // 1. The files.
  ZoraxFuzz::ClearWorkingDirectory();
  std::string header(sizeof(TableFileHeader), '\0');
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<char>(input.Byte(1 + i));
  const std::size_t body_start = std::min(size, 1 + header.size());
  std::string body(reinterpret_cast<const char*>(data) + body_start, size - body_start);
  if (padded && !body.empty()) {
    const std::size_t table_size = TableIndexing(material).Size();
    std::string values;
    values.reserve(table_size);
    while (values.size() < table_size) values.append(body, 0, table_size - values.size());
    body.swap(values);
  }
  const std::string name = ZoraxFuzz::WorkingDirectory() + "/" + MaterialName(material);
  const std::size_t side_byte = offsetof(TableFileHeader, side_to_move);
  for (int file = 0; file < (both_sides ? 2 : 1); ++file) {
    const int file_side = side ^ file;
    std::string bytes = header;
    bytes[side_byte] = static_cast<char>(bytes[side_byte] ^ file);
    bytes += body;
    FUZZ_CHECK(ZoraxFuzz::WriteFile(name + (file_side == 0 ? ".nbw" : ".nbb"), bytes),
               "cannot write a table file");
  }

  // 2. Opening.
  try {
    ZoraxTablebases::InitTablebases(ZoraxFuzz::WorkingDirectory(), cache_size);
  } catch (const ZoraxTablebases::TB_Exception&) {
    return 0;
  }

  // 3. Reading.
  Probe(material, input, body_start);
  ReadOutside(material);
  if (ActiveAccess().IsRegistered(1, 0) && ActiveAccess().IsRegistered(1, 1) &&
      material.counts[0][mkPawn] == 0)
    CheckWithBuilder(material);
  return 0;
}
