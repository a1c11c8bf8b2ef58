// Helpers of the tablebase tests: temporary directories, positions from
// piece lists, and the tables built once for the whole test program.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bitbases/tablebase_builder.h"
#include "board/board.h"

namespace TablebaseTest {

// A fresh directory under the build directory, removed with its files at
// destruction.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

// A position from square/piece-code pairs ("e1", 6), side to move, en-passant
// square and castling rights.
BOARD MakeBoard(const std::vector<std::pair<const char*, int>>& pieces, int side,
                int en_passant_square = 0, int castling = 0);

// The same position with the colours exchanged (squares mirrored top to
// bottom, pieces and side to move swapped).
BOARD ExchangeColours(const std::vector<std::pair<const char*, int>>& pieces, int side);
// ExchangeColours when exchanged is set, else MakeBoard.
BOARD MakeBoardInColours(const std::vector<std::pair<const char*, int>>& pieces, int side,
                         bool exchanged);

int SquareOf(const char* name);

// Directory with the king and pawn against king tables and those they lead
// to, built once per test program; the builder that made them.
const std::string& KingPawnTablesDirectory();
const ZoraxTablebaseBuilder::TableBuilder& KingPawnTablesBuilder();
const std::vector<ZoraxTablebaseBuilder::TableReport>& KingPawnTableReports();

void CopyFile(const std::string& from, const std::string& to);

}  // namespace TablebaseTest
