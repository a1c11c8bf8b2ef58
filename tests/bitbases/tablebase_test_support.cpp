/*
 * Helpers shared by the tablebase tests. TemporaryDirectory makes a unique directory under
 * ZORAX_BINARY_DIR with mkdtemp and removes it with all its files when destroyed. The board
 * helpers place pieces from square names and codes, and can mirror the ranks, negate the codes and
 * flip the side to move to exchange colours. The kpk tables are built once on first request, into
 * a function-local static that holds the directory, the builder and its reports. All three
 * accessors share that static.
 */
#include "tablebase_test_support.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace TablebaseTest {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = std::string(ZORAX_BINARY_DIR) + "/tablebase_test_XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in place, which is why the writable pattern.data() buffer
  // is passed and then kept as the path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path, ignored);
}

int SquareOf(const char* name) {
  // No check is made on the name: "e4" gives (4 - 1) * 8 + 4 = 28, a1 gives 0 and h8 gives 63.
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

namespace {

// The position, with the colours exchanged when asked (squares mirrored top
// to bottom, pieces and side to move swapped).
BOARD SetUpBoard(const std::vector<std::pair<const char*, int>>& pieces, int side,
                 int en_passant_square, int castling, bool exchange) {
  std::int8_t squares[64] = {};
  for (const auto& [name, code] : pieces) {
    // Exchanging XORs the square with 56, which mirrors the rank (e5, 36, becomes e4, 28), and
    // negates the piece code.
    squares[SquareOf(name) ^ (exchange ? 56 : 0)] =
        static_cast<std::int8_t>(exchange ? -code : code);
  }
  BOARD board;
  // Throws std::invalid_argument when SetUp rejects the position. With exchange, side ^ 1 swaps
  // the side to move.
  if (!board.SetUp(squares, exchange ? side ^ 1 : side, en_passant_square, castling)) {
    throw std::invalid_argument("not a valid test position");
  }
  return board;
}

}  // namespace

BOARD MakeBoard(const std::vector<std::pair<const char*, int>>& pieces, int side,
                int en_passant_square, int castling) {
  return SetUpBoard(pieces, side, en_passant_square, castling, false);
}

BOARD ExchangeColours(const std::vector<std::pair<const char*, int>>& pieces, int side) {
  return SetUpBoard(pieces, side, 0, 0, true);
}

BOARD MakeBoardInColours(const std::vector<std::pair<const char*, int>>& pieces, int side,
                         bool exchanged) {
  return SetUpBoard(pieces, side, 0, 0, exchanged);
}

namespace {

struct KingPawnTables {
  // The members must keep this order: builder is built from directory.Path(), so directory has to
  // exist first.
  TemporaryDirectory directory;
  ZoraxTablebaseBuilder::TableBuilder builder{directory.Path()};
  std::vector<ZoraxTablebaseBuilder::TableReport> reports;
  KingPawnTables() {
    ZoraxTablebaseAccess::Material kpk;
    ZoraxTablebaseAccess::ParseMaterialName("kpk", kpk);
    // Build hands each finished table's report to the callback. The reports of the tables that kpk
    // leads to arrive here as well, and the probe tests look them up by name.
    builder.Build(kpk,
                  [this](const ZoraxTablebaseBuilder::TableReport& r) { reports.push_back(r); });
  }
};

KingPawnTables& Tables() {
  // Built on the first call, with initialization safe across threads. Destroyed at program exit,
  // which removes the directory.
  static KingPawnTables tables;
  return tables;
}

}  // namespace

const std::string& KingPawnTablesDirectory() {
  return Tables().directory.Path();
}
const ZoraxTablebaseBuilder::TableBuilder& KingPawnTablesBuilder() {
  return Tables().builder;
}
const std::vector<ZoraxTablebaseBuilder::TableReport>& KingPawnTableReports() {
  return Tables().reports;
}

void CopyFile(const std::string& from, const std::string& to) {
  // An existing target file is replaced instead of failing.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace TablebaseTest
