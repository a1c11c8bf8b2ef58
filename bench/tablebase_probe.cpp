// Builds the king and pawn against king tables (and those they lead to) in
// a temporary directory, then measures tablebase and bitbase probes.
//
//   bench_tablebase_probe [probes]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bitbases/pawn_bitbases.h"
#include "bitbases/tablebase_builder.h"
#include "bitbases/zorax_tablebases.h"
#include "board/board.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Random legal positions of king, one man (code) against king.
std::vector<BOARD> RandomPositions(int count, int code, std::mt19937& random) {
  std::vector<BOARD> boards;
  while (static_cast<int>(boards.size()) < count) {
    std::int8_t squares[64] = {};
    const int k = random() % 64, K = random() % 64, man = 8 + random() % 48;
    if (k == K || k == man || K == man) continue;
    squares[K] = 6, squares[k] = -6, squares[man] = static_cast<std::int8_t>(code);
    BOARD board;
    if (board.SetUp(squares, random() % 2, 0, 0)) boards.push_back(board);
  }
  return boards;
}

// Probes `probes` positions, taking the pawn and queen positions in turn,
// and prints the rate and a checksum of the scores.
template <typename ProbeFunction>
void MeasureProbes(const std::string& label, int probes, const std::vector<BOARD>& pawn,
                   const std::vector<BOARD>& queen, ProbeFunction probe) {
  const auto start = std::chrono::steady_clock::now();
  long long sum = 0;
  for (int i = 0; i < probes; ++i) {
    std::int32_t score = 0;
    probe(i % 2 ? pawn[i % pawn.size()] : queen[i % queen.size()], score);
    sum += score;
  }
  std::printf("%s: %.0f per sec (checksum %lld)\n", label.c_str(), probes / Seconds(start), sum);
}

}  // namespace

int main(int argc, char** argv) {
  const int probes = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::string dir = (std::filesystem::temp_directory_path() / "zorax_bench_tbXXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;

  const auto start = std::chrono::steady_clock::now();
  ZoraxTablebaseBuilder::TableBuilder builder(dir);
  ZoraxTablebaseAccess::Material kpk;
  ZoraxTablebaseAccess::ParseMaterialName("kpk", kpk);
  builder.Build(kpk, nullptr);
  std::printf("build kpk, kqk, krk, kbk, knk: %.2f sec\n", Seconds(start));

  std::mt19937 random(1);
  const std::vector<BOARD> pawn = RandomPositions(4096, 1, random);
  const std::vector<BOARD> queen = RandomPositions(4096, 5, random);
  for (std::int32_t cache : {0, 1 << 20}) {
    ZoraxTablebases::InitTablebases(dir, cache);
    MeasureProbes("tablebase probes, cache " + std::to_string(cache) + " bytes", probes, pawn,
                  queen, ZoraxTablebases::ProbeTablebase);
  }
  MeasureProbes("bitbase probes", probes, pawn, queen, ZoraxBitbases::ProbeBitbases);
  std::filesystem::remove_all(dir);
  return 0;
}
