// Tablebase files of king and pawn against king (and of the endings its
// promotions lead to), built once per test program by our table builder
// into a temporary directory whose name holds blanks, and a scope that
// leaves the process-wide tablebase state unloaded.
#pragma once

#include <filesystem>
#include <string>

#include "bitbases/tablebase_access.h"
#include "bitbases/tablebase_builder.h"
#include "bitbases/tablebase_material.h"
#include "bitbases/zorax_tablebases.h"
#include "interfaces_test_support.h"

namespace InterfacesTest {

class KingPawnTables {
 public:
  static const KingPawnTables& Get() {
    static const KingPawnTables tables;
    return tables;
  }
  const std::string& Directory() const { return path; }

 private:
  KingPawnTables() : path(directory.File("king pawn tables")) {
    std::filesystem::create_directory(path);
    ZoraxTablebaseAccess::Material kpk;
    ZoraxTablebaseAccess::ParseMaterialName("kpk", kpk);
    ZoraxTablebaseBuilder::TableBuilder(path).Build(
        kpk, [](const ZoraxTablebaseBuilder::TableReport&) {});
  }

  TempDirectory directory;
  std::string path;
};

// The tablebases opened during a test are closed again at its end.
class TablebasesClosedAfterwards {
 public:
  TablebasesClosedAfterwards() = default;
  ~TablebasesClosedAfterwards() {
    ZoraxTablebaseAccess::SetActiveAccess(nullptr);
    ZoraxTablebases::tablebases_loaded = false;
  }
  TablebasesClosedAfterwards(const TablebasesClosedAfterwards&) = delete;
  TablebasesClosedAfterwards& operator=(const TablebasesClosedAfterwards&) = delete;
};

}  // namespace InterfacesTest
