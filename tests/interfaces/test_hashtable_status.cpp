// The hash-table status display on a controller of its own with tables whose
// counts the tests choose.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/hashtable_controller.h"
#include "interfaces/protocols/hashtable_status.h"
#include "interfaces_test_support.h"

using ZoraxInterfaces::PrintHashtableStatus;

namespace {

// What the next table a factory makes reports.
struct FakeCounts {
  // Zero slots make the empty case. The name is what the status line prints for the table.
  std::uint64_t slots = 0;
  std::uint64_t free = 0;
  double hit_rate = 0.0;
  std::string name = "table";
};
// MakeFake reads this when the controller creates a table, so a test sets it before the Get that
// creates one.
FakeCounts next_counts;

// Resize always succeeds and Clear does nothing, so only the counts the test sets reach the
// display.
class FakeTable : public AbstractHashtable {
 public:
  explicit FakeTable(const FakeCounts& counts) : counts(counts) {}
  bool Resize(std::uint64_t) override { return true; }
  void Clear() override {}
  std::uint64_t NumberOfSlots() const override { return counts.slots; }
  std::uint64_t NumberOfFreeSlots() const override { return counts.free; }
  // With 16-byte slots, 1000 slots is 16000 bytes, and 16000 / 1024 is shown as 15.62 kilobyte. 64
  // slots make exactly 1.00 kilobyte.
  std::uint64_t SlotSize() const override { return 16; }
  double HitRate() const override { return counts.hit_rate; }
  std::string Name() const override { return counts.name; }

 private:
  FakeCounts counts;
};

std::unique_ptr<AbstractHashtable> MakeFake(std::uint64_t) {
  return std::make_unique<FakeTable>(next_counts);
}

// Captures everything that PrintHashtableStatus writes to standard output.
std::string Display(HashtableController& controller, bool verbose) {
  InterfacesTest::StdoutCapture out;
  PrintHashtableStatus(controller, verbose);
  return out.Text();
}

}  // namespace

TEST(HashtableStatus, AControllerWithoutTablesPrintsNothing) {
  HashtableController controller;
  EXPECT_EQ(Display(controller, true), "");
  // Declared but not created: nothing either.
  controller.Declare("/engine#1/a", HashtableDeclaration(1024), &MakeFake);
  controller.AllocateAll();
  EXPECT_EQ(Display(controller, true), "");
}

TEST(HashtableStatus, FillLevelInHundredthsAndHitRateOnlyWhenCounted) {
  struct Case {
    FakeCounts counts;
    const char* expected;
  };
  // Fill is (slots - free) / slots in hundredths of a percent: 5 of 1000 gives 0.50% and 5 of
  // 10000 gives 0.05%. The hit rate line appears only when the rate is nonzero, so 0.1234 prints
  // 12.34%. A table with no slots shows 0 byte and 0.00%.
  const Case cases[] = {
      {{1000, 995, 0.0, "half"},
       "half: 15.62 kilobyte\n#total slots:    1000\n#free  slots:    995\n"
       "fill percentage: 0.50%\n\n"},
      {{10000, 9995, 0.0, "tiny"},
       "tiny: 156.25 kilobyte\n#total slots:    10000\n#free  slots:    9995\n"
       "fill percentage: 0.05%\n\n"},
      {{64, 0, 0.1234, "full"},
       "full: 1.00 kilobyte\n#total slots:    64\n#free  slots:    0\n"
       "fill percentage: 100.00%\nhitrate: 12.34%\n\n"},
      {{0, 0, 0.0, "empty"},
       "empty: 0 byte\n#total slots:    0\n#free  slots:    0\nfill percentage: 0.00%\n\n"},
  };
  for (const Case& c : cases) {
    HashtableController controller;
    controller.Declare("/engine#1/t", HashtableDeclaration(1024), &MakeFake);
    controller.AllocateAll();
    // AllocateAll created nothing, so the Get below creates the table with these counts.
    next_counts = c.counts;
    ASSERT_NE(controller.Get("/engine#1/t"), nullptr);
    EXPECT_EQ(Display(controller, true), c.expected) << c.counts.name;
  }
}

TEST(HashtableStatus, WalksEveryScopeInTreeOrderAndSkipsTablesNotCreated) {
  HashtableController controller;
  for (const char* path :
       {"/engine#1/b/trans", "/engine#1/a/pawn", "/engine#1/b/eval", "/engine#1/lazy", "/other"})
    controller.Declare(path, HashtableDeclaration(1024), &MakeFake);
  controller.AllocateAll();
  // Created in another order than declared; "lazy" is never created.
  for (const char* path : {"/engine#1/a/pawn", "/engine#1/b/eval", "/engine#1/b/trans"}) {
    // Each table's name is its path, so each status line shows which table it is. All 64 slots are
    // free.
    next_counts = {64, 64, 0.0, path};
    ASSERT_NE(controller.Get(path), nullptr);
  }
  // The non-verbose form prints only name and size. The expected order follows neither the
  // declaration order nor the creation order, and the uncreated "lazy" and "/other" are left out.
  EXPECT_EQ(Display(controller, false),
            "/engine#1/b/trans: 1.00 kilobyte\n"
            "/engine#1/b/eval: 1.00 kilobyte\n"
            "/engine#1/a/pawn: 1.00 kilobyte\n");
}
