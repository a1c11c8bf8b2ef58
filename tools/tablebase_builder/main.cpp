// Builds the tablebase files that the engine's "tb" command opens.
//
//   zorax_tablebase_builder <directory> [-j threads] [--verify] [material ...]
//
// Materials are named like the files, White's men first: "kpk", "kqkr",
// "kppkp" (king and two pawns against king and pawn, for the positions where
// a white pawn stands below the black pawn). Without materials it builds
// "kpk", "kpkp" and "kppkp". Every table that captures and promotions lead
// to is built first; tables whose files exist are read, not rebuilt. With
// --verify every table is checked afterwards: each position's value must be
// the best of its moves' values.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "bitbases/tablebase_builder.h"

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: zorax_tablebase_builder <directory> [-j threads] [--verify] [material ...]\n");
  return 2;
}

void Report(const ZoraxTablebaseBuilder::TableReport& r) {
  const std::string name = ZoraxTablebaseAccess::MaterialName(r.material);
  if (r.loaded) {
    std::printf("%-6s read from its files; longest wins: %d (white to move), %d (black to move)\n",
                name.c_str(), r.longest_win[0], r.longest_win[1]);
  } else {
    std::printf(
        "%-6s built in %.1f sec; longest wins: %d (white to move), %d (black to move); "
        "white to move %llu won, %llu drawn, %llu lost\n",
        name.c_str(), r.seconds, r.longest_win[0], r.longest_win[1],
        static_cast<unsigned long long>(r.wins[0]), static_cast<unsigned long long>(r.draws[0]),
        static_cast<unsigned long long>(r.losses[0]));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string directory = argv[1];
  int threads = 0;
  bool verify = false;
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--verify") == 0) {
      verify = true;
    } else {
      names.emplace_back(argv[i]);
    }
  }
  if (names.empty()) names = {"kpk", "kpkp", "kppkp"};
  try {
    ZoraxTablebaseBuilder::TableBuilder builder(directory, threads);
    const auto start = std::chrono::steady_clock::now();
    std::vector<ZoraxTablebaseAccess::Material> done;
    for (const std::string& name : names) {
      ZoraxTablebaseAccess::Material material;
      if (!ZoraxTablebaseAccess::ParseMaterialName(name, material)) {
        std::fprintf(stderr, "not a material: '%s'\n", name.c_str());
        return 2;
      }
      builder.Build(material, [&](const ZoraxTablebaseBuilder::TableReport& r) {
        Report(r);
        if (verify) done.push_back(r.material);
      });
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("total build time: %.1f sec\n", seconds);
    int failures = 0;
    for (const auto& material : done) {
      const std::uint64_t bad = builder.CountInconsistencies(material);
      std::printf("%-6s %s (%llu inconsistent positions)\n",
                  ZoraxTablebaseAccess::MaterialName(material).c_str(), bad ? "FAILED" : "verified",
                  static_cast<unsigned long long>(bad));
      failures += bad != 0;
    }
    if (failures) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
