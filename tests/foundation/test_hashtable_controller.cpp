/*
 * Tests HashtableController, which keeps hashtable declarations in a tree of nodes keyed by
 * slash-separated paths. Declaring or removing a path discards the current plan, and AllocateAll
 * makes a new plan that gives each declared path its preferred size. Only then does Get build a
 * table from the declared factory with the planned size, log one line and share that table on
 * later calls. Release, FreeAll, Remove and RemoveAll drop tables or entries, Save and Restore
 * bring back entries, tables and plan, and the death tests expect an assertion report when the
 * plan or a factory breaks the controller's rules.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/hashtable_controller.h"
#include "foundation/text_constants.h"
#include "test_hashtable_support.h"

namespace {

using hashtable_test::LogCapture;
using hashtable_test::TestTable;

// Factory as the engine's table factories are written: build, resize, warn
// when the resize failed and hand out the small table.
std::uint64_t last_factory_size = 0;
// Records the size it was asked for in last_factory_size, so a test can check that Get passes the
// planned size. A failed Resize still returns the table, at its minimum of four slots.
std::unique_ptr<AbstractHashtable> MakeTestTable(std::uint64_t bytes) {
  last_factory_size = bytes;
  auto table = std::make_unique<TestTable>();
  if (!table->Resize(bytes)) WarnMinimumSizeTable(table->Name());
  return table;
}

// A factory that yields no table, used to break the controller's rule that every factory returns
// one.
std::unique_ptr<AbstractHashtable> MakeNothing(std::uint64_t) {
  return nullptr;
}

// Full paths as the engine declares them. Trans sits under a different third component from pawn
// and cache, so the tree branches below "/engine#1".
const std::string kTrans = "/engine#1/zorax#3/search/trans";
const std::string kPawn = "/engine#1/zorax#2/eval/pawn";
const std::string kCache = "/engine#1/zorax#2/eval/cache";

// The line the controller logs each time it creates a table, with the size taken from the plan.
std::string AllocatedLine(const std::string& path, std::uint64_t size) {
  return "table allocated (path: \"" + path + "\", size_in_bytes: " + std::to_string(size) + ")\n";
}

// Names of all nodes, depth first, each with "*" when it has an entry.
void CollectNodes(const HashtableNode* node, std::vector<std::string>& out) {
  // Pre-order: each node comes before its children, and children come in their stored order, which
  // the tests show to be the order of first declaration.
  out.push_back(node->FullPath() + (node->entry ? "*" : ""));
  for (const auto& child : node->children) CollectNodes(child.get(), out);
}
std::vector<std::string> Nodes(HashtableController& controller) {
  std::vector<std::string> out;
  // The tree is read directly, so the controller's mutex is held for the whole walk.
  std::lock_guard<std::mutex> lock(controller.Mutex());
  // Root is null once nothing is declared, which gives an empty list.
  if (controller.Root() != nullptr) CollectNodes(controller.Root(), out);
  return out;
}

class HashtableControllerTest : public ::testing::Test {
 protected:
  // fail_allocations is static and must not outlive the test that sets it.
  void TearDown() override { TestTable::fail_allocations = false; }

  // The three tables of the engine, declared as the parallel search does
  // for a budget of `budget` bytes.
  void DeclareEngineTables(std::uint64_t budget) {
    // The scope puts ENGINE_HASHTABLE_SCOPE in front, so the three declarations land at kTrans,
    // kPawn and kCache, as the restore test confirms.
    HashtableScope scope(controller, ZoraxTexts::ENGINE_HASHTABLE_SCOPE);
    // The transposition table may shrink to min(budget, 512 KiB) but prefers, and is capped at,
    // the whole budget.
    scope.Declare(ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_PATH,
                  HashtableDeclaration(std::min<std::uint64_t>(budget, 512 * 1024), budget, budget),
                  MakeTestTable);
    // The pawn and evaluation caches share one declaration. A 256 MiB budget gives 256 KiB, 1 MiB
    // and 8 MiB, and a budget of 4096 bytes turns all three sizes into 4096.
    const HashtableDeclaration cache(std::min<std::uint64_t>(budget, 256 * 1024),
                                     std::min<std::uint64_t>(budget, 1 << 20),
                                     std::min<std::uint64_t>(budget, 8 << 20));
    scope.Declare(ZoraxTexts::PAWN_CACHE_PATH, cache, MakeTestTable);
    scope.Declare(ZoraxTexts::EVALUATION_CACHE_PATH, cache, MakeTestTable);
  }

  // A fresh controller for each test, separate from the process-wide one.
  HashtableController controller;
};

// The first Declare creates the root, whose full path is empty because kTrans starts with a slash,
// then one node per component; only the last node carries an entry.
TEST_F(HashtableControllerTest, DeclarationsBuildTheTreeByPath) {
  controller.Declare(kTrans, HashtableDeclaration(1024), MakeTestTable);
  EXPECT_EQ(Nodes(controller),
            (std::vector<std::string>{"", "/engine#1", "/engine#1/zorax#3",
                                      "/engine#1/zorax#3/search", kTrans + "*"}));

  // Shared prefixes are reused, new children go to the end, and an empty
  // component is an ordinary node.
  controller.Declare(kPawn, HashtableDeclaration(1024), MakeTestTable);
  controller.Declare("/engine#1//x", HashtableDeclaration(1024), MakeTestTable);
  EXPECT_EQ(Nodes(controller), (std::vector<std::string>{
                                   "", "/engine#1", "/engine#1/zorax#3", "/engine#1/zorax#3/search",
                                   kTrans + "*", "/engine#1/zorax#2", "/engine#1/zorax#2/eval",
                                   kPawn + "*", "/engine#1/", "/engine#1//x*"}));
}

TEST_F(HashtableControllerTest, ScopePrefixesTheBasePath) {
  HashtableScope scope(controller, "/engine#1");
  // FullPath is the base path followed directly by the relative path.
  EXPECT_EQ(scope.FullPath("/zorax#3/search/trans"), kTrans);
  scope.Declare("/zorax#3/search/trans", HashtableDeclaration(2048), MakeTestTable);
  // Get hands out tables only once a plan exists, hence AllocateAll first.
  controller.AllocateAll();
  const auto table = scope.Get("/zorax#3/search/trans");
  ASSERT_NE(table, nullptr);
  // The scope and the controller reach the same shared table.
  EXPECT_EQ(table, controller.GetExisting(kTrans));
}

// One argument sets preferred and max and leaves min at 0. Two arguments set min and preferred,
// and max equals preferred.
TEST_F(HashtableControllerTest, DeclarationConstructorsFillTheSizes) {
  const struct {
    HashtableDeclaration declaration;
    std::uint64_t min, preferred, max;
  } cases[] = {
      {HashtableDeclaration(100), 0, 100, 100},
      {HashtableDeclaration(10, 100), 10, 100, 100},
      {HashtableDeclaration(10, 100, 1000), 10, 100, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.declaration.min_bytes, c.min);
    EXPECT_EQ(c.declaration.preferred_bytes, c.preferred);
    EXPECT_EQ(c.declaration.max_bytes, c.max);
  }
}

TEST_F(HashtableControllerTest, PlanGivesEveryTableItsPreferredSize) {
  // With a 256 MiB budget, trans prefers 256 MiB and each cache 1 MiB.
  DeclareEngineTables(256u << 20);
  {
    std::lock_guard<std::mutex> lock(controller.Mutex());
    // No plan exists until AllocateAll; CurrentPlan is read under the controller's mutex.
    EXPECT_EQ(controller.CurrentPlan(), nullptr);
  }
  // Without a plan the planned total is 0.
  EXPECT_EQ(controller.PlannedTotalBytes(), 0u);

  controller.AllocateAll();
  {
    std::lock_guard<std::mutex> lock(controller.Mutex());
    ASSERT_NE(controller.CurrentPlan(), nullptr);
    // The plan pairs each full path with its planned byte count.
    EXPECT_EQ(
        *controller.CurrentPlan(),
        (HashtableController::Plan{{kTrans, 256u << 20}, {kPawn, 1u << 20}, {kCache, 1u << 20}}));
  }
  // 256 MiB for trans plus 1 MiB for each cache.
  EXPECT_EQ(controller.PlannedTotalBytes(), (256u << 20) + (2u << 20));
  // Planning creates no table.
  EXPECT_EQ(controller.GetExisting(kTrans), nullptr);
  EXPECT_EQ(controller.TotalSizeInBytes(), 0u);

  // Minimum and maximum do not limit the plan, nor does any total.
  controller.Declare("/big", HashtableDeclaration(1u << 30, 5u << 30, 1u << 20), MakeTestTable);
  EXPECT_EQ(controller.PlannedTotalBytes(), 0u);  // declaring discarded the plan
}

TEST_F(HashtableControllerTest, GetCreatesOnFirstRequestAndSharesAfterwards) {
  DeclareEngineTables(4096);
  controller.AllocateAll();
  LogCapture log;

  // tables_created is a static counter shared by all tests, so only its change is compared.
  const int created_before = TestTable::tables_created;
  const auto first = controller.Get(kTrans);
  ASSERT_NE(first, nullptr);
  // The factory got the planned 4096 bytes, and Resize(4096) gives 512 slots of 8 bytes, exactly
  // 4096.
  EXPECT_EQ(last_factory_size, 4096u);
  EXPECT_EQ(first->SizeInBytes(), 4096u);
  EXPECT_EQ(log.Text(), AllocatedLine(kTrans, 4096));

  // A second Get shares the table: the factory is not called again and no line is logged.
  const auto second = controller.Get(kTrans);
  EXPECT_EQ(second, first);
  EXPECT_EQ(TestTable::tables_created, created_before + 1);
  EXPECT_EQ(log.Text(), AllocatedLine(kTrans, 4096));  // no second line
  EXPECT_EQ(controller.TableSizeInBytes(kTrans), 4096u);

  // A new plan drops the controller's reference; the next Get makes a new
  // table while the old owner keeps the old one.
  auto table = std::dynamic_pointer_cast<TestTable>(first);
  table->Store(7);
  // The old table lives on through table and first, and the size reads 0 until Get builds the next
  // table.
  controller.AllocateAll();
  EXPECT_EQ(controller.GetExisting(kTrans), nullptr);
  EXPECT_EQ(controller.TableSizeInBytes(kTrans), 0u);
  const auto third = controller.Get(kTrans);
  EXPECT_NE(third, first);
  EXPECT_TRUE(table->Contains(7));
  EXPECT_EQ(log.Text(), AllocatedLine(kTrans, 4096) + AllocatedLine(kTrans, 4096));
}

TEST_F(HashtableControllerTest, LogLineCarriesThePlannedSizeNotTheTableSize) {
  controller.Declare("/t", HashtableDeclaration(1000), MakeTestTable);
  controller.AllocateAll();
  LogCapture log;
  ::testing::internal::CaptureStdout();
  const auto table = controller.Get("/t");
  // Creating a table writes nothing to standard output; its report goes only to the log.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // 1000 bytes fit 64 slots of 8 bytes, so the table has 512 bytes, while the log line below still
  // names the planned 1000.
  EXPECT_EQ(table->SizeInBytes(), 512u);
  EXPECT_EQ(log.Text(), AllocatedLine("/t", 1000));
}

TEST_F(HashtableControllerTest, RedeclaringReplacesSizesAndDropsTheTable) {
  controller.Declare(kTrans, HashtableDeclaration(1024), MakeTestTable);
  controller.AllocateAll();
  const auto old_table = controller.Get(kTrans);
  EXPECT_EQ(old_table->SizeInBytes(), 1024u);

  // Redeclaring the same path discards both the plan and the controller's table at once.
  controller.Declare(kTrans, HashtableDeclaration(8192), MakeTestTable);
  EXPECT_EQ(controller.PlannedTotalBytes(), 0u);
  EXPECT_EQ(controller.GetExisting(kTrans), nullptr);
  controller.AllocateAll();
  const auto new_table = controller.Get(kTrans);
  EXPECT_EQ(new_table->SizeInBytes(), 8192u);
  // The old owner's table keeps its 1024 bytes.
  EXPECT_EQ(old_table->SizeInBytes(), 1024u);
  EXPECT_EQ(Nodes(controller).size(), 5u);  // the entry was replaced, not added
}

TEST_F(HashtableControllerTest, RemovePrunesNodesLeftEmpty) {
  // Each case declares paths, plans, removes one path and lists the nodes left. Removing an entry
  // prunes every ancestor left with neither entry nor child, and a node that still has children
  // stays without its entry. A path that holds no entry changes no node.
  const struct {
    const char* name;
    std::vector<std::string> declared;
    std::string removed;
    std::vector<std::string> nodes_after;
  } cases[] = {
      {"sibling keeps parent", {"/a/b/c", "/a/b/d"}, "/a/b/c", {"", "/a", "/a/b", "/a/b/d*"}},
      {"entry keeps parent", {"/a/b", "/a/b/c"}, "/a/b/c", {"", "/a", "/a/b*"}},
      {"whole chain to the root", {"/a/b/c"}, "/a/b/c", {}},
      {"node with children stays", {"/a/b", "/a/b/c"}, "/a/b", {"", "/a", "/a/b", "/a/b/c*"}},
      {"unknown path", {"/a/b"}, "/a/x", {"", "/a", "/a/b*"}},
      {"path through no node", {"/a/b"}, "/a/b/c/d", {"", "/a", "/a/b*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses its own controller so the cases never see each other's trees.
    HashtableController local;
    for (const auto& path : c.declared)
      local.Declare(path, HashtableDeclaration(64), MakeTestTable);
    local.AllocateAll();
    local.Remove(c.removed);
    EXPECT_EQ(Nodes(local), c.nodes_after);
    EXPECT_EQ(local.PlannedTotalBytes(), 0u);  // the plan is discarded in every case
  }
}

// Removing the only entry prunes the chain up to and including the root. After that, a path
// without a leading slash starts a new tree whose root is "x".
TEST_F(HashtableControllerTest, RemovedRootAllowsANewTree) {
  controller.Declare("/a", HashtableDeclaration(64), MakeTestTable);
  controller.Remove("/a");
  EXPECT_TRUE(Nodes(controller).empty());
  controller.Declare("x/y", HashtableDeclaration(64), MakeTestTable);
  EXPECT_EQ(Nodes(controller), (std::vector<std::string>{"x", "x/y*"}));
}

TEST_F(HashtableControllerTest, PathOutsideTheRootIsRefused) {
  // The root here is the empty component, so "other/table", whose first component is "other", has
  // no place in the tree.
  controller.Declare(kTrans, HashtableDeclaration(64), MakeTestTable);
  controller.AllocateAll();
  EXPECT_THROW(controller.Declare("other/table", HashtableDeclaration(64), MakeTestTable),
               std::invalid_argument);
  EXPECT_EQ(Nodes(controller).size(), 5u);
  EXPECT_EQ(controller.PlannedTotalBytes(), 64u);  // nothing changed
  // Get of a path that was never declared returns null rather than tripping an assertion.
  EXPECT_EQ(controller.Get("other/table"), nullptr);
}

TEST_F(HashtableControllerTest, ReleaseFreeAllRemoveAllAndSizes) {
  EXPECT_EQ(controller.TotalSizeInBytes(), 0u);
  EXPECT_EQ(controller.TableSizeInBytes("/nothing"), 0u);
  DeclareEngineTables(4096);
  controller.AllocateAll();
  EXPECT_EQ(controller.Get("/zorax#3/search/trans"), nullptr);  // not a full path
  const auto trans = controller.Get(kTrans);
  const auto pawn = controller.Get(kPawn);
  // Only trans and pawn were created, 4096 bytes each; the cache entry has no table yet.
  EXPECT_EQ(controller.TotalSizeInBytes(), 4096u + 4096u);
  EXPECT_EQ(controller.TableSizeInBytes("/engine#1/zorax#3"), 0u);  // node without entry
  EXPECT_EQ(controller.TableSizeInBytes(kCache), 0u);               // entry without table

  // Release drops only the controller's reference to one table; the entry and the plan stay.
  controller.Release(kTrans);
  controller.Release("/engine#1");  // a node without entry is left alone
  EXPECT_EQ(controller.GetExisting(kTrans), nullptr);
  EXPECT_EQ(controller.GetExisting(kPawn), pawn);
  EXPECT_EQ(controller.TotalSizeInBytes(), 4096u);
  EXPECT_NE(controller.Get(kTrans), trans);  // the plan survived Release

  // FreeAll drops every table but keeps all nine nodes and the plan of 3 × 4096 bytes.
  controller.FreeAll();
  EXPECT_EQ(controller.TotalSizeInBytes(), 0u);
  EXPECT_EQ(controller.PlannedTotalBytes(), 4096u * 3);
  EXPECT_EQ(Nodes(controller).size(), 9u);

  // A table exists again, so the test shows that RemoveAll drops tables as well as entries and the
  // plan.
  controller.Get(kCache);
  controller.RemoveAll();
  EXPECT_TRUE(Nodes(controller).empty());
  EXPECT_EQ(controller.PlannedTotalBytes(), 0u);
  EXPECT_EQ(controller.TotalSizeInBytes(), 0u);
  EXPECT_EQ(controller.GetExisting(kCache), nullptr);
}

TEST_F(HashtableControllerTest, FailedResizeInFactoryHandsOutTheSmallTable) {
  LogCapture log;
  // The constructor's allocation succeeds, the resize does not.
  auto table_factory = [](std::uint64_t bytes) -> std::unique_ptr<AbstractHashtable> {
    auto table = std::make_unique<TestTable>();
    // Set after make_unique and cleared before returning, so only Resize fails and the test's
    // later allocations work.
    TestTable::fail_allocations = true;
    if (!table->Resize(bytes)) WarnMinimumSizeTable(table->Name());
    TestTable::fail_allocations = false;
    return table;
  };
  controller.Declare("/t", HashtableDeclaration(1 << 20), table_factory);
  controller.AllocateAll();
  ::testing::internal::CaptureStderr();
  const auto table = controller.Get("/t");
  const std::string warning =
      "WARNING: Failed to allocate enough memory for test hashtable. Allocating a minium size "
      "table instead.";
  // The warning reaches standard error. In the log it comes before the allocated line, which still
  // reports the planned 1 MiB rather than the 32 bytes of the four-slot table.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning + "\n");
  EXPECT_EQ(table->NumberOfSlots(), TestTable::kMinimumSlots);
  EXPECT_EQ(log.Text(), warning + " (not sent to xboard)\n" + AllocatedLine("/t", 1 << 20));
}

TEST_F(HashtableControllerTest, OutOfMemoryWarnsThrowsAndLetsALaterGetRetry) {
  controller.Declare("/t", HashtableDeclaration(4096), MakeTestTable);
  controller.AllocateAll();
  LogCapture log;

  TestTable::fail_allocations = true;
  ::testing::internal::CaptureStderr();
  // With allocations failing, the TestTable constructor throws inside the factory. Get warns about
  // low memory on standard error and in the log, lets std::bad_alloc through and stores no table.
  EXPECT_THROW(controller.Get("/t"), std::bad_alloc);
  const std::string warning = "WARNING: Low on memory. Hashtable allocation failed!";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning + "\n");
  EXPECT_EQ(log.Text(), warning + " (not sent to xboard)\n");
  EXPECT_EQ(controller.GetExisting("/t"), nullptr);

  // The mutex was released and the entry is still without a table.
  TestTable::fail_allocations = false;
  const auto table = controller.Get("/t");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->SizeInBytes(), 4096u);
  EXPECT_EQ(log.Text(), warning + " (not sent to xboard)\n" + AllocatedLine("/t", 4096));
}

TEST_F(HashtableControllerTest, CreateAllMakesThePlannedTablesInTreeOrder) {
  DeclareEngineTables(4096);
  LogCapture log;
  // Without a plan nothing is made.
  controller.CreateAll();
  EXPECT_EQ(controller.GetExisting(kTrans), nullptr);
  controller.AllocateAll();
  // With a plan every table that is missing, in the order in which the
  // paths were declared.
  const auto kept = controller.Get(kPawn);
  controller.CreateAll();
  // Pawn was logged first by the Get above. CreateAll then adds trans and cache and leaves pawn's
  // table as it was instead of making another.
  EXPECT_EQ(log.Text(),
            AllocatedLine(kPawn, 4096) + AllocatedLine(kTrans, 4096) + AllocatedLine(kCache, 4096));
  EXPECT_EQ(controller.GetExisting(kPawn), kept);
}

TEST_F(HashtableControllerTest, RestoreGivesBackTheSavedDeclarationsTablesAndPlan) {
  DeclareEngineTables(4096);
  controller.AllocateAll();
  const auto table = controller.Get(kTrans);
  // The snapshot holds the entries, the trans table already made and the plan.
  const HashtableController::Snapshot saved = controller.Save();
  struct Change {
    const char* what;
    std::function<void()> change;
  };
  const Change changes[] = {
      {"new sizes, tables made",
       [&] {
         // Restore must undo a new plan and new tables, not only new declarations.
         DeclareEngineTables(8192);
         controller.AllocateAll();
         controller.CreateAll();
       }},
      {"another path",
       [&] { controller.Declare("/engine#1/other", HashtableDeclaration(64), MakeTestTable); }},
      {"everything removed", [&] { controller.RemoveAll(); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Restore consumes its snapshot, so each round restores a fresh copy. The entries are copied
    // as they are, and the plan, held by a unique_ptr, is cloned.
    HashtableController::Snapshot copy;
    copy.entries = saved.entries;
    copy.plan = std::make_unique<HashtableController::Plan>(*saved.plan);
    c.change();
    controller.Restore(std::move(copy));
    EXPECT_EQ(Nodes(controller),
              (std::vector<std::string>{
                  "", "/engine#1", "/engine#1/zorax#3", "/engine#1/zorax#3/search",
                  "/engine#1/zorax#3/search/trans*", "/engine#1/zorax#2", "/engine#1/zorax#2/eval",
                  "/engine#1/zorax#2/eval/pawn*", "/engine#1/zorax#2/eval/cache*"}));
    // The trans table saved with the entries comes back as the same object. Pawn had no table when
    // the snapshot was taken, so it has none now.
    EXPECT_EQ(controller.GetExisting(kTrans), table);
    EXPECT_EQ(controller.GetExisting(kPawn), nullptr);
    EXPECT_EQ(controller.PlannedTotalBytes(), 3u * 4096);
    // The restored plan is in force: Get builds pawn with 4096 bytes.
    EXPECT_EQ(controller.Get(kPawn)->SizeInBytes(), 4096u);
  }
  // A snapshot of an empty controller leaves nothing declared.
  HashtableController empty;
  // The empty controller's snapshot clears the tree, so the root is null and Get finds nothing.
  controller.Restore(empty.Save());
  EXPECT_EQ(controller.Root(), nullptr);
  EXPECT_EQ(controller.Get(kTrans), nullptr);
}

TEST_F(HashtableControllerTest, ConcurrentFirstRequestsCreateOneTable) {
  controller.Declare("/t", HashtableDeclaration(4096), MakeTestTable);
  controller.AllocateAll();
  const int created_before = TestTable::tables_created;
  std::vector<std::shared_ptr<AbstractHashtable>> results(8);
  std::vector<std::thread> threads;
  // Eight threads ask for the same path at once, and each writes only its own element of results.
  for (auto& result : results) {
    threads.emplace_back([this, &result] { result = controller.Get("/t"); });
  }
  for (auto& thread : threads) thread.join();
  // Exactly one table is built, and every thread receives that one.
  EXPECT_EQ(TestTable::tables_created, created_before + 1);
  for (const auto& result : results) EXPECT_EQ(result, results[0]);
}

TEST_F(HashtableControllerTest, ProcessWideControllerIsOneObject) {
  // GetHashtableController returns a reference to one object for the whole process.
  EXPECT_EQ(&GetHashtableController(), &GetHashtableController());
}

using HashtableControllerDeathTest = HashtableControllerTest;

// EXPECT_DEATH matches the child's standard error, so the child sends standard output there first.
void SendStdoutToStderr() {
  ::dup2(2, 1);
}

// Get of a declared path before any AllocateAll finds no planned size and must end the process
// with the CHECKED_ASSERT report naming the missing path.
TEST_F(HashtableControllerDeathTest, GetOfAnUnplannedPathIsABrokenInvariant) {
  controller.Declare(kTrans, HashtableDeclaration(64), MakeTestTable);  // no AllocateAll
  // The report goes to standard output; the child sends it to standard error.
  EXPECT_DEATH(SendStdoutToStderr();
               controller.Get(kTrans),
               "CHECKED_ASSERT failed:\nit != path_to_memory_limit_map.end\\(\\)\nfile: "
               ".*hashtable_controller.*, line: [0-9]+\nInternal error: "
               "'/engine#1/zorax#3/search/trans' cannot be found in the plans\n\n");
}

// A factory that returns null must end the process with the report that the allocator must never
// return nullptr.
TEST_F(HashtableControllerDeathTest, FactoryWithoutTableIsABrokenInvariant) {
  controller.Declare("/t", HashtableDeclaration(64), MakeNothing);
  controller.AllocateAll();
  EXPECT_DEATH(SendStdoutToStderr();
               controller.Get("/t"),
               "CHECKED_ASSERT failed:\npNewTable != nullptr\nfile: .*hashtable_controller.*, "
               "line: [0-9]+\nallocator must never return nullptr\n\n");
}

}  // namespace
