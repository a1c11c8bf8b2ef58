/*
 * Builds the test doubles and helpers behind the bitbase tests. RuleTablebase answers probes by a
 * hashed rule and unpacks its own 6-bit-per-square index in Value. ScopedTablebases,
 * ScopedBitbaseData and OutputCapture each change process-wide state (active access, the loaded
 * flag, bitbase pointers, file descriptor 1, the log) and put it back in their destructors, so
 * they must not outlive the test that made them. RuleBitbaseFile generates both bitbase files once
 * from the rule, and the Legal* counters give the position counts that the verifiers are expected
 * to report.
 */
#include "test_bitbase_generator_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "bitbases/bitbase_generator.h"
#include "bitbases/pawn_bitbases.h"
#include "bitbases/tablebase_file_format.h"
#include "bitbases/zorax_tablebases.h"
#include "foundation/logfile.h"
#include "tablebase_test_support.h"

namespace BitbaseGeneratorTest {

namespace {

// -1, 0 or 1, spread evenly and without visible pattern.
int Mix(std::uint32_t x) {
  // Integer hash mixing; taking the result mod 3 and subtracting 1 spreads the outcomes over -1, 0
  // and 1.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<int>(x % 3) - 1;
}

// Converts an outcome sign into a tablebase score for the side to move; only the sign matters to
// the callers.
int AccessValue(int outcome) {
  if (outcome > 0) return 32767 - 5;   // mates in 5
  if (outcome < 0) return -32766 + 5;  // is mated after 5
  return 0;
}

}  // namespace

RuleTablebase::RuleTablebase() = default;

int RuleTablebase::TwoPawnsOutcome(int P, int Q, int K, int k) {
  // The bit at 24 keeps the two rules' inputs apart, so equal squares do not give the same outcome
  // in both tables.
  return Mix(P | Q << 6 | K << 12 | k << 18 | 1u << 24);
}

int RuleTablebase::RammedPawnOutcome(int R, int F, int K, int k, int s) {
  // The side s sits at bit 24 and the tag 2 from bit 25, which keeps these inputs apart from the
  // two-pawn rule's.
  return Mix(R | F << 6 | K << 12 | k << 18 | s << 24 | 2u << 25);
}

int RuleTablebase::ClassifyMaterial(const int* counts) const {
  // Any count at indices 1-4 or 6-9 means material other than the two handled classes, which has
  // no table.
  for (int kind = 1; kind < 5; ++kind) {
    if (counts[kind] != 0 || counts[5 + kind] != 0) return 0;
  }
  if (counts[0] == 1 && counts[5] == 1) return TWO_PAWNS_TABLE;
  if (counts[0] == 2 && counts[5] == 1) return RAMMED_PAWN_TABLE;
  // The same class with colours exchanged; the sign tells the caller to swap sides.
  if (counts[0] == 1 && counts[5] == 2) return -RAMMED_PAWN_TABLE;
  return 0;
}

const ZoraxTablebaseAccess::PositionIndexer* RuleTablebase::IndexFunction(int table, int) const {
  if (table == TWO_PAWNS_TABLE) return &two_pawns_indexer;
  if (table == RAMMED_PAWN_TABLE) return &rammed_pawn_indexer;
  // Any other table has no index function.
  return nullptr;
}

// Six bits per square in the table's orientation: white king, black king,
// White's pawns, the other side's pawn.
std::uint64_t RuleTablebase::Indexer::operator()(const int* white_list, const int* black_list,
                                                 int en_passant_square, int exchange) const {
  // None of these classes is indexed with an en-passant square; 64 stands for none.
  if (en_passant_square != 64) throw std::logic_error("en-passant square passed");
  // XOR 56 mirrors the rank, which turns an exchanged position into the table's orientation.
  const int flip = exchange ? 56 : 0;
  std::uint64_t index = std::uint64_t(white_list[15] ^ flip) | std::uint64_t(black_list[15] ^ flip)
                                                                   << 6;
  int shift = 12;
  for (int i = 0; i < white_pawns; ++i, shift += 6) {
    index |= std::uint64_t(white_list[i] ^ flip) << shift;
  }
  // Two-pawn example: kings at bits 0-11, the white pawn at 12-17, and the other pawn at 18-23,
  // the four squares Value unpacks.
  return index | std::uint64_t(black_list[0] ^ flip) << shift;
}

int RuleTablebase::Value(int table, int side, std::uint64_t index) {
  // Runs before anything else, so a test can count probes, unload the tablebases or throw at an
  // exact call.
  if (on_value) on_value();
  const int men = table == TWO_PAWNS_TABLE ? 4 : 5;
  int squares[5] = {};
  for (int i = 0; i < men; ++i) squares[i] = int(index >> (6 * i)) & 63;
  if (unavailable_position.size() == std::size_t(men) &&
      std::equal(unavailable_position.begin(), unavailable_position.end(), squares)) {
    return ZoraxTablebaseAccess::TB_NOT_AVAILABLE;
  }

  if (table == TWO_PAWNS_TABLE) {
    const int white_king = squares[0], black_king = squares[1];
    const int white_pawn = squares[2], black_pawn = squares[3];
    int P = white_pawn, Q = black_pawn, K = white_king, k = black_king;
    // With Black to move, the colours are swapped and the ranks mirrored so the rule always sees
    // the mover as White.
    if (side == 1) {
      P = black_pawn ^ 56, Q = white_pawn ^ 56, K = black_king ^ 56, k = white_king ^ 56;
    }
    // A pawn on files e-h is mirrored onto a-d, for example e4 (28) XOR 7 = d4 (27), matching the
    // rule's domain.
    const int flip = (P & 7) >= 4 ? 7 : 0;
    return AccessValue(TwoPawnsOutcome(P ^ flip, Q ^ flip, K ^ flip, k ^ flip));
  }
  // The table's White holds the two pawns; one of them stands right below
  // the other side's pawn in every position the bitbase reads.
  const int K = squares[0], k = squares[1], black_pawn = squares[4];
  int R = -1, F = -1;
  // The rammed pawn is the white pawn directly below the black pawn; when neither pawn qualifies,
  // the answer is a draw.
  if (squares[2] == black_pawn - 8) R = squares[2], F = squares[3];
  if (squares[3] == black_pawn - 8) R = squares[3], F = squares[2];
  if (R < 0) return 0;
  const int flip = (R & 7) >= 4 ? 7 : 0;
  const int strong = RammedPawnOutcome(R ^ flip, F ^ flip, K ^ flip, k ^ flip, side);
  // The rule gives the strong side's outcome, while Value must answer for the mover, so it is
  // negated with Black to move.
  return AccessValue(side == 0 ? strong : -strong);
}

ScopedTablebases::ScopedTablebases(ZoraxTablebaseAccess::TablebaseAccess& access) {
  ZoraxTablebaseAccess::SetActiveAccess(&access);
  ZoraxTablebases::tablebases_loaded = true;
}

ScopedTablebases::ScopedTablebases(const std::string& directory, int cache_bytes) {
  // Clears the double so that probes go to the tables loaded from the directory.
  ZoraxTablebaseAccess::SetActiveAccess(nullptr);
  ZoraxTablebases::InitTablebases(directory, cache_bytes);
}

// Leaves the tablebases unloaded; tests that follow rely on that.
ScopedTablebases::~ScopedTablebases() {
  ZoraxTablebaseAccess::SetActiveAccess(nullptr);
  ZoraxTablebases::tablebases_loaded = false;
}

ScopedBitbaseData::ScopedBitbaseData()
    : two_pawns(ZoraxBitbases::two_pawns_bitbase_data),
      rammed_pawn(ZoraxBitbases::rammed_pawn_bitbase_data) {}

// A pointer that was replaced in the meantime is kept, since mapping a new file invalidated the
// old one.
ScopedBitbaseData::~ScopedBitbaseData() {
  if (ZoraxBitbases::two_pawns_bitbase_data == nullptr) {
    ZoraxBitbases::two_pawns_bitbase_data = two_pawns;
  }
  if (ZoraxBitbases::rammed_pawn_bitbase_data == nullptr) {
    ZoraxBitbases::rammed_pawn_bitbase_data = rammed_pawn;
  }
}

OutputCapture::OutputCapture() {
  std::string pattern = std::string(ZORAX_BINARY_DIR) + "/bitbase_output_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory = pattern;
  OutputLock lock;
  // Both C++ and C buffers are flushed before fd 1 is redirected, so earlier output does not land
  // in the capture file.
  std::cout.flush();
  std::fflush(stdout);
  saved_stdout = dup(1);
  const int fd = open((directory + "/console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Once fd 1 refers to the console file, the extra descriptor is closed.
  dup2(fd, 1);
  close(fd);
  logfile.Open(directory + "/log");
}

OutputCapture::~OutputCapture() {
  Restore();
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

void OutputCapture::Restore() {
  // A saved_stdout of -1 means already restored, which makes repeated calls and the destructor
  // no-ops.
  if (saved_stdout < 0) return;
  OutputLock lock;
  logfile.Close();
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved_stdout, 1);
  close(saved_stdout);
  saved_stdout = -1;
}

// Restoring first ends the capture, so a later Console or Log shows only what was written up to
// here.
std::string OutputCapture::Console() {
  Restore();
  return ReadFile(directory + "/console");
}

std::string OutputCapture::Log() {
  Restore();
  return ReadFile(directory + "/log");
}

namespace {

struct RuleBitbaseFiles {
  TablebaseTest::TemporaryDirectory directory;
  RuleBitbaseFiles() {
    // The caller's tablebases are put back afterwards.
    ZoraxTablebaseAccess::TablebaseAccess& caller_access = ZoraxTablebaseAccess::ActiveAccess();
    const bool caller_loaded = ZoraxTablebases::tablebases_loaded;
    {
      RuleTablebase access;
      ScopedTablebases scope(access);
      ZoraxGenerator::GenerateTwoPawnsBitbase(directory.Path() + "/kp_kp.obb");
      ZoraxGenerator::GenerateRammedPawnBitbase(directory.Path() + "/kpp_kp_ram.obb");
    }
    ZoraxTablebaseAccess::SetActiveAccess(&caller_access);
    ZoraxTablebases::tablebases_loaded = caller_loaded;
  }
};

bool Apart(int a, int b) {
  // Chebyshev distance: a1 (0) and b2 (9) differ by 1 in both file and rank, so they are not
  // apart.
  return std::max(std::abs((a & 7) - (b & 7)), std::abs((a >> 3) - (b >> 3))) > 1;
}

// Whether a pawn of the colour on pawn attacks the square.
bool PawnAttacks(int colour, int pawn, int square) {
  // White pawns attack toward higher ranks: a pawn on c4 (26) attacks d5 (35), one rank up and one
  // file over.
  const int ahead = colour == 0 ? 1 : -1;
  return (square >> 3) == (pawn >> 3) + ahead && std::abs((square & 7) - (pawn & 7)) == 1;
}

bool Distinct(std::initializer_list<int> squares) {
  std::uint64_t seen = 0;
  for (int s : squares) {
    // A square already in the mask means two men share it.
    if (seen >> s & 1) return false;
    seen |= std::uint64_t{1} << s;
  }
  return true;
}

}  // namespace

const std::string& RuleBitbaseFile(const std::string& name) {
  // Generated on the first call only and kept for the rest of the program; any name other than
  // "kp_kp.obb" gives the rammed file.
  static RuleBitbaseFiles files;
  static const std::string two = files.directory.Path() + "/kp_kp.obb";
  static const std::string rammed = files.directory.Path() + "/kpp_kp_ram.obb";
  return name == "kp_kp.obb" ? two : rammed;
}

std::uint64_t LegalSinglePawnPositions() {
  std::uint64_t n = 0;
  for (int side = 0; side < 2; ++side)
    for (int P = 8; P < 56; ++P)
      for (int K = 0; K < 64; ++K)
        for (int k = 0; k < 64; ++k)
          n += Distinct({K, k, P}) && Apart(K, k) && !(side == 0 && PawnAttacks(0, P, k));
  return n;
}

std::uint64_t LegalTwoPawnsPositions() {
  std::uint64_t n = 0;
  for (int side = 0; side < 2; ++side)
    for (int P = 8; P < 56; ++P)
      for (int Q = 8; Q < 56; ++Q)
        for (int K = 0; K < 64; ++K)
          for (int k = 0; k < 64; ++k)
            n += Distinct({K, k, P, Q}) && Apart(K, k) &&
                 !(side == 0 ? PawnAttacks(0, P, k) : PawnAttacks(1, Q, K));
  return n;
}

std::uint64_t LegalRammedPawnPositions() {
  std::uint64_t n = 0;
  for (int side = 0; side < 2; ++side)
    for (int F = 8; F < 56; ++F)
      for (int R = 8; R < 48; ++R)
        for (int K = 0; K < 64; ++K)
          for (int k = 0; k < 64; ++k)
            n += Distinct({K, k, F, R, R + 8}) && Apart(K, k) &&
                 !(side == 0 ? PawnAttacks(0, F, k) || PawnAttacks(0, R, k)
                             : PawnAttacks(1, R + 8, K));
  return n;
}

int Sq(const char* name) {
  return TablebaseTest::SquareOf(name);
}

int OutcomeCode(int outcome) {
  return outcome > 0 ? 3 : outcome < 0 ? 1 : 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

std::set<std::string> DirectoryEntries(const std::string& directory) {
  std::set<std::string> names;
  // The names come without "." and "..", so an empty directory gives an empty set.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace BitbaseGeneratorTest
