// Helpers of the bitbase generator and verification tests: a tablebase
// double that answers the two-pawn and rammed-pawn classes by a fixed rule,
// scopes that put tablebases and bitbase files in place and restore the
// process-wide state, and capture of console and log output.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bitbases/tablebase_access.h"

namespace BitbaseGeneratorTest {

// Answers king and pawn against king and pawn, and king and two pawns
// against king and pawn, with outcomes that look random but have exactly
// the symmetries that the two bitbase files rely on (colours exchanged,
// board mirrored left to right); any slip in an index or a bit shift of
// the files therefore shows as a disagreement. Other materials have no table.
class RuleTablebase : public ZoraxTablebaseAccess::TablebaseAccess {
 public:
  static constexpr int TWO_PAWNS_TABLE = 1;
  static constexpr int RAMMED_PAWN_TABLE = 2;

  RuleTablebase();

  int OpenDirectory(const char*) override { return 1; }
  int SetCache(void*, std::uint64_t) override { return 1; }
  int ClassifyMaterial(const int* counts) const override;
  bool IsRegistered(int table, int) const override { return missing_tables.count(table) == 0; }
  const ZoraxTablebaseAccess::PositionIndexer* IndexFunction(int table, int side) const override;
  int Value(int table, int side, std::uint64_t index) override;

  // Tables answered as not registered.
  std::set<int> missing_tables;
  // Called before every value is answered.
  std::function<void()> on_value;
  // Squares (white king, black king, then the pawns as the index function
  // orders them: the table's White's, then the other side's) of one
  // position answered as not available; empty for none.
  std::vector<int> unavailable_position;

  // Outcome for the side to move (1 win, 0 draw, -1 loss) of a two-pawn
  // position: the mover's pawn, the opponent's pawn, the mover's king and
  // the opponent's king, seen from the mover with its pawn on files a-d.
  static int TwoPawnsOutcome(int P, int Q, int K, int k);
  // Outcome for the strong side of a rammed-pawn position seen from the
  // strong side with its rammed pawn R on files a-d; s 0 the strong side to
  // move.
  static int RammedPawnOutcome(int R, int F, int K, int k, int s);

 private:
  class Indexer : public ZoraxTablebaseAccess::PositionIndexer {
   public:
    explicit Indexer(int white_pawns) : white_pawns(white_pawns) {}
    std::uint64_t operator()(const int* white_list, const int* black_list, int en_passant_square,
                             int exchange) const override;

   private:
    int white_pawns;
  };
  Indexer two_pawns_indexer{1};
  Indexer rammed_pawn_indexer{2};
};

// While it lives the double (or the files of a directory) answers the
// tablebase probes; afterwards the tablebases are not loaded again.
class ScopedTablebases {
 public:
  explicit ScopedTablebases(ZoraxTablebaseAccess::TablebaseAccess& access);
  explicit ScopedTablebases(const std::string& directory, int cache_bytes = 1 << 20);
  ~ScopedTablebases();
  ScopedTablebases(const ScopedTablebases&) = delete;
  ScopedTablebases& operator=(const ScopedTablebases&) = delete;
};

// Keeps the loaded bitbase pointers and restores a pointer that was cleared
// meanwhile. A pointer to a file mapped meanwhile is kept: mapping a file
// unmaps the one before, so the old pointer would no longer be valid.
class ScopedBitbaseData {
 public:
  ScopedBitbaseData();
  ~ScopedBitbaseData();
  ScopedBitbaseData(const ScopedBitbaseData&) = delete;
  ScopedBitbaseData& operator=(const ScopedBitbaseData&) = delete;

 private:
  const std::uint8_t* two_pawns;
  const std::uint8_t* rammed_pawn;
};

// Standard output and the log into files of their own from construction
// until the first call of Console or Log (so that test failures are seen).
class OutputCapture {
 public:
  OutputCapture();
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  std::string Console();
  std::string Log();

 private:
  void Restore();
  std::string directory;
  int saved_stdout = -1;
};

// "kp_kp.obb" and "kpp_kp_ram.obb" generated from RuleTablebase, once per
// test program; the path of the file of that name.
const std::string& RuleBitbaseFile(const std::string& name);

// Number of legal positions of each verifier's class, counted by the rules
// of chess: kings apart, every man on a square of its own, and the side not
// to move not in check (only a pawn can give it here).
std::uint64_t LegalSinglePawnPositions();
std::uint64_t LegalTwoPawnsPositions();
std::uint64_t LegalRammedPawnPositions();

// Square number of a name such as "e4".
int Sq(const char* name);
// The 2-bit outcome code of the bitbase files (3 win, 1 loss, 0 draw) of an
// outcome's sign.
int OutcomeCode(int outcome);

std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Names of the entries of a directory.
std::set<std::string> DirectoryEntries(const std::string& directory);

}  // namespace BitbaseGeneratorTest
