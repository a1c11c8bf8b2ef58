// Our tablebase builder: retrograde analysis of the endings of up to four
// men, and of king, pawn and one more man against king and pawn where a
// white pawn stands below the black pawn, writing the files that the
// tablebase access layer reads. Runs on the TBB worker threads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bitbases/tablebase_material.h"

namespace ZoraxTablebaseBuilder {

using ZoraxTablebaseAccess::Material;

struct TableReport {
  Material material;
  bool loaded = false;             // read from an existing file, not built
  double seconds = 0;              // time of the build
  int longest_win[2] = {0, 0};     // in moves, per side to move
  std::uint64_t wins[2] = {0, 0};  // positions per side to move
  std::uint64_t draws[2] = {0, 0};
  std::uint64_t losses[2] = {0, 0};
};

class TableBuilder {
 public:
  // Tables are written to and read back from directory; threads 0 lets TBB
  // choose.
  explicit TableBuilder(std::string directory, int threads = 0);
  ~TableBuilder();

  // Makes the table of the material (either orientation) and, first, every
  // table that its captures and promotions lead to. A table whose two files
  // exist and pass the header check is read instead of built. Calls report
  // after each table. Throws std::runtime_error when a file cannot be
  // written or the material has no table layout.
  void Build(const Material& material, const std::function<void(const TableReport&)>& report);

  // Number of positions of a built or loaded table (either orientation)
  // whose value is not the best of its moves' values: 0 for a sound table.
  std::uint64_t CountInconsistencies(const Material& material) const;

  // Value byte of a built or loaded table (canonical material, index order).
  const std::vector<std::uint8_t>& Values(const Material& canonical, int side) const;

 private:
  struct Solved;
  class Solver;

  const Solved* Find(const Material& canonical) const;
  bool Load(const Material& canonical, TableReport& report);
  void Write(const Solved& table) const;

  std::string directory;
  int threads;
  std::map<Material, std::unique_ptr<Solved>> solved;
};

// Materials that one capture or promotion of the material leads to and that
// have a table (canonical, without the bare kings).
std::vector<Material> SuccessorMaterials(const Material& canonical);

}  // namespace ZoraxTablebaseBuilder
