// "hash", "cores", "contempt" and "personality" on a game context, with the
// scripted search algorithm or the engine's own one and the process-wide
// hash-table controller.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <thread>

#include "foundation/abstract_hashtable.h"
#include "foundation/exceptions.h"
#include "foundation/hashtable_controller.h"
#include "foundation/string_conversions.h"
#include "foundation/text_constants.h"
#include "interfaces/commands/resource_commands.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/tokenized_line.h"
#include "interfaces_test_support.h"
#include "search/zorax3/zorax3_search_alg_driver.h"

using namespace ZoraxInterfaces;
using InterfacesTest::StdoutCapture;

namespace {

// The full path under which the engine's transposition table is registered with the controller,
// which the tests use to read its size.
const std::string TT_PATH =
    ZoraxTexts::ENGINE_HASHTABLE_SCOPE + ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_PATH;

// The error reply of a command that must fail, or "" when it completed.
std::string Reply(Command&& command, GameContext& context) {
  // A refused command throws ErrorCommand, and its message is the reply; the done flag is checked
  // on both paths, so a command that fails must not be marked as done and one that returns must
  // be.
  try {
    command.Execute(context);
  } catch (const ErrorCommand& e) {
    EXPECT_FALSE(command.IsDone()) << command.Name();
    return e.message();
  }
  EXPECT_TRUE(command.IsDone()) << command.Name();
  return "";
}

// Runs searches through the real driver; PollInput runs on_poll (on the
// monitor thread).
class TestClient : public ZoraxSearch::SearchClient {
 public:
  // The context supplies the protocol used as the search's output, so thinking output goes
  // wherever that protocol sends it.
  explicit TestClient(GameContext& context) : context(context) {}
  void OnSearchFinished(bool was_aborted) override {
    // The finish count lets a test confirm that every started search reported back, and the
    // aborted flag keeps only the latest search's outcome.
    ++finished;
    aborted = was_aborted;
  }
  void PollInput() override {
    // PollInput is the hook a test uses to inspect state or to end a search from inside it.
    if (on_poll) on_poll();
  }
  ZoraxSearch::SearchOutput& GetSearchOutput() override { return context.GetProtocol(); }

  std::function<void()> on_poll;
  int finished = 0;
  bool aborted = false;

 private:
  GameContext& context;
};

// A context on the engine's own search algorithm, without thinking output.
std::unique_ptr<GameContext> MakeEngineContext() {
  auto context = std::make_unique<GameContext>(std::make_unique<ConsoleProtocol>(),
                                               ZoraxSearch::CreateDefaultSearchAlgorithm());
  // Post is switched off so the engine's search writes no thinking lines to the output that the
  // tests capture.
  context->GetProtocol().SetPost(false);
  return context;
}

// Every test starts and ends without declared tables.
class ResourceCommandsTest : public ::testing::Test {
 protected:
  // The hash-table controller is shared by the whole process, so tables left by one test would
  // otherwise change the sizes and errors seen by the next.
  void SetUp() override { GetHashtableController().RemoveAll(); }
  void TearDown() override { GetHashtableController().RemoveAll(); }
};

}  // namespace

TEST(MaximumCores, FourPerHardwareThreadAndNeverAbove1024) {
  const std::pair<unsigned, int> cases[] = {
      {0, 1024}, {1, 4}, {8, 32}, {255, 1020}, {256, 1024}, {300, 1024}, {4000000000u, 1024}};
  // The bound is four per hardware thread, capped at 1024: 8 gives 32 and 255 gives 1020, while
  // 256 already reaches the cap; an unknown count of 0 is treated as the cap.
  for (const auto& c : cases) EXPECT_EQ(MaximumCores(c.first), c.second) << c.first;
}

TEST_F(ResourceCommandsTest, CoresStoresCountsUpToTheBoundInAnyModeAndRefusesNegativeOnes) {
  auto context = InterfacesTest::MakeContext();
  // The bound depends on this machine's thread count, so the cases above it are given relative to
  // it.
  const int most = MaximumCores(std::thread::hardware_concurrency());
  struct Case {
    int value;
    int stored;          // the count used; -1 = refused
    const char* reason;  // of a refusal
  };
  // Counts above the bound are taken as the bound.
  const Case cases[] = {{3, 3, ""},           {0, 0, ""},
                        {most, most, ""},     {-1, -1, "non-negative integer expected"},
                        {most + 1, most, ""}, {65535, most, ""},
                        {100000, most, ""},   {std::numeric_limits<int>::max(), most, ""}};
  for (const Case& c : cases) {
    // Each case starts from 5 cores, so a refusal can be shown to leave the stored count as it
    // was.
    context->GetSearch().SetNumberOfCores(5);
    const std::string line = "cores " + std::to_string(c.value);
    StdoutCapture out;
    const std::string reply = Reply(Command_SetCores(line, c.value), *context);
    if (c.stored >= 0) {
      EXPECT_EQ(reply, "");
      EXPECT_EQ(context->GetSearch().GetNumberOfCores(), c.stored) << line;
      // A count of 0 is reported as using all available cores, and any other count as an upper
      // limit.
      EXPECT_EQ(out.Text(), c.stored == 0
                                ? "Search will use all available cores\n"
                                : "Search will use up to " + std::to_string(c.stored) + " cores\n")
          << line;
    } else {
      EXPECT_EQ(reply, std::string("Error (") + c.reason + "): " + line);
      EXPECT_EQ(context->GetSearch().GetNumberOfCores(), 5) << line;
      EXPECT_EQ(out.Text(), "") << line;
    }
  }
}

TEST_F(ResourceCommandsTest, CoresAloneNamesTheHardwareThreadsAndTheDriversCount) {
  auto context = InterfacesTest::MakeContext();
  const unsigned hardware = std::thread::hardware_concurrency();
  // When the hardware thread count is unknown, the sentence about it is left out.
  const std::string head =
      hardware > 0 ? "The hardware supports " + std::to_string(hardware) + " threads. " : "";
  for (int cores : {0, 2}) {
    context->GetSearch().SetNumberOfCores(static_cast<std::int16_t>(cores));
    StdoutCapture out;
    EXPECT_EQ(Reply(Command_DisplayCores("cores"), *context), "");
    EXPECT_EQ(out.Text(), head + (cores == 0 ? "The search will use all available cores.\n"
                                             : "The search will use 2 cores.\n"));
  }
}

TEST_F(ResourceCommandsTest, ContemptIsClampedAndAnUnchangedValueKeepsTheAdvisorsCounters) {
  auto context = InterfacesTest::MakeContext();
  auto& advisor = context->GetDrawResignAdvisor();
  // Only in force mode; a refusal changes nothing.
  EXPECT_EQ(Reply(Command_Contempt("contempt 10", 10), *context),
            "Error (must be in force mode): contempt 10");
  EXPECT_EQ(context->GetSearch().GetContempt(), 0);
  context->mode = FORCE;
  // Values are clamped to plus or minus 32767, so -32768 also becomes -32767; the advisor receives
  // the clamped value.
  const std::pair<int, int> clamped[] = {
      {40000, 32767}, {-40000, -32767}, {-32768, -32767}, {25, 25}};
  for (const auto& c : clamped) {
    EXPECT_EQ(Reply(Command_Contempt("contempt", c.first), *context), "");
    EXPECT_EQ(context->GetSearch().GetContempt(), c.second) << c.first;
    EXPECT_EQ(advisor.contempt, c.second) << c.first;
  }
  // The same value again: the advisor's counters are not restarted.
  advisor.equal_streak = 5;
  EXPECT_EQ(Reply(Command_Contempt("contempt 25", 25), *context), "");
  EXPECT_EQ(advisor.equal_streak, 5);
  // A new value restarts them.
  EXPECT_EQ(Reply(Command_Contempt("contempt 26", 26), *context), "");
  EXPECT_EQ(advisor.equal_streak, 0);
  EXPECT_EQ(advisor.contempt, 26);
}

TEST_F(ResourceCommandsTest, PersonalityIsClampedAndStoredInTheDriverAndTheProtocol) {
  auto context = InterfacesTest::MakeContext();
  EXPECT_EQ(Reply(Command_SetPersonality("personality Zib", 1000), *context),
            "Error (must be in force mode): personality Zib");
  EXPECT_EQ(context->GetProtocol().personality, 0);
  context->mode = FORCE;
  // Personality is clamped to the range -1000 to 1000 and written to both the protocol and the
  // search driver.
  const std::pair<int, int> clamped[] = {{2000, 1000}, {-5000, -1000}, {-7, -7}};
  for (const auto& c : clamped) {
    EXPECT_EQ(Reply(Command_SetPersonality("personality", c.first), *context), "");
    EXPECT_EQ(context->GetProtocol().personality, c.second);
    EXPECT_EQ(context->GetSearch().GetPersonality(), c.second);
  }
  // The protocol's value decides whether anything changes.
  context->GetSearch().SetPersonality(3);
  EXPECT_EQ(Reply(Command_SetPersonality("personality -7", -7), *context), "");
  EXPECT_EQ(context->GetSearch().GetPersonality(), 3);
  // The display shows the protocol's value.
  StdoutCapture out;
  EXPECT_EQ(Reply(Command_DisplayPersonality("personality"), *context), "");
  EXPECT_NE(out.Text().find("(-7)\n"), std::string::npos) << out.Text();
}

TEST_F(ResourceCommandsTest, HashChecksTheSizeBeforeTheModeAndRefusalsKeepTheTables) {
  auto context = MakeEngineContext();
  context->mode = FORCE;
  EXPECT_EQ(Reply(Command_ResizeHashtable("hash 2M", "2M"), *context), "");
  for (int mode : {PLAY, FORCE}) {
    context->mode = mode;
    // An unknown suffix, an empty size, a negative size and an overflowing size are all rejected
    // as unparsable, in play mode too, which shows the size is checked before the mode.
    for (const char* size : {"12X", "", "-1M", "99999999999T"})
      EXPECT_EQ(Reply(Command_ResizeHashtable("hash x", size), *context),
                "Error (could not parse new size): hash x")
          << size;
  }
  context->mode = PLAY;
  EXPECT_EQ(Reply(Command_ResizeHashtable("hash 1M", "1M"), *context),
            "Error (must be in force mode): hash 1M");
  // After all the refusals the table still has the 2 MiB set at the start of the test.
  EXPECT_EQ(GetHashtableController().TableSizeInBytes(TT_PATH), 2u << 20);
}

TEST_F(ResourceCommandsTest, HashResizesEveryTableOfTheEngine) {
  auto context = MakeEngineContext();
  context->mode = FORCE;
  HashtableController& controller = GetHashtableController();
  for (const char* size : {"4M", "1m", "512K"}) {
    EXPECT_EQ(Reply(Command_ResizeHashtable(std::string("hash ") + size, size), *context), "");
    // Upper and lower case suffixes parse the same way, and the table takes exactly the parsed
    // byte count.
    EXPECT_EQ(controller.TableSizeInBytes(TT_PATH), ParseByteSize(size)) << size;
    for (const std::string& cache :
         {ZoraxTexts::PAWN_CACHE_PATH, ZoraxTexts::EVALUATION_CACHE_PATH})
      EXPECT_NE(controller.GetExisting(ZoraxTexts::ENGINE_HASHTABLE_SCOPE + cache), nullptr);
  }
  StdoutCapture out;
  EXPECT_EQ(Reply(Command_DisplayHashtableStatus("hash"), *context), "");
  const std::string text = out.Text();
  // At 512 KiB the expected 16384 slots work out to 32 bytes each, and a table that has not been
  // searched is still completely free.
  EXPECT_EQ(text.find("Zorax 3 transposition table: 512.00 kilobyte\n#total slots:    16384\n"
                      "#free  slots:    16384\nfill percentage: 0.00%\n\n"),
            0u)
      << text;
  EXPECT_NE(text.find("pawn hashtable: "), std::string::npos) << text;
  EXPECT_NE(text.find("evaluation hashtable: "), std::string::npos) << text;
}

namespace {

// An algorithm with one table whose factory fails as the test says.
enum class Allocation { GRANTED, MINIMUM, NONE };
// The factory reads this flag when the controller builds the table, so a test picks the outcome
// before sending "hash".
std::atomic<Allocation> next_allocation{Allocation::GRANTED};

class SizedTable : public AbstractHashtable {
 public:
  explicit SizedTable(std::uint64_t bytes) : bytes(bytes) {}
  bool Resize(std::uint64_t size) override {
    bytes = size;
    return true;
  }
  void Clear() override {}
  // A slot counts as 16 bytes, so 8 MiB gives 524288 slots, all of them free.
  std::uint64_t NumberOfSlots() const override { return bytes / 16; }
  std::uint64_t NumberOfFreeSlots() const override { return bytes / 16; }
  std::uint64_t SlotSize() const override { return 16; }
  double HitRate() const override { return 0.0; }
  std::string Name() const override { return "sized table"; }

 private:
  std::uint64_t bytes;
};

constexpr std::uint64_t MINIMUM_TABLE_BYTES = 1024;

std::unique_ptr<AbstractHashtable> MakeSizedTable(std::uint64_t bytes) {
  switch (next_allocation.load()) {
    case Allocation::GRANTED:
      return std::make_unique<SizedTable>(bytes);
    case Allocation::MINIMUM: {
      // The minimum-size outcome still returns a table, a 1024-byte one, and issues the same
      // warning as a table that could not get its asked size.
      auto table = std::make_unique<SizedTable>(MINIMUM_TABLE_BYTES);
      WarnMinimumSizeTable(table->Name());
      return table;
    }
    case Allocation::NONE:
      break;
  }
  // The empty case leaves the switch and ends in bad_alloc, the same failure as an allocation that
  // cannot be met.
  throw std::bad_alloc();
}

class OneTableSearchAlg : public InterfacesTest::ScriptedSearchAlg {
 public:
  void RegisterHashtables(HashtableScope& scope, std::uint64_t budget) override {
    // The whole budget goes to the one table, so the table's size equals the size given to "hash".
    scope.Declare("/table", HashtableDeclaration(budget), &MakeSizedTable);
  }
  // Only a weak reference is kept, so the test can compare it with the controller's table without
  // keeping either table alive.
  void FetchHashtables(HashtableScope& scope) override { table = scope.Get("/table"); }

  std::weak_ptr<AbstractHashtable> table;
};

}  // namespace

TEST_F(ResourceCommandsTest, AnUngrantedSizeAnswersWithAnErrorAndKeepsTheWorkingTable) {
  auto algorithm = std::make_unique<OneTableSearchAlg>();
  OneTableSearchAlg& fetched = *algorithm;
  GameContext context(std::make_unique<ConsoleProtocol>(), std::move(algorithm));
  context.mode = FORCE;
  const std::string path = ZoraxTexts::ENGINE_HASHTABLE_SCOPE + "/table";
  HashtableController& controller = GetHashtableController();
  struct Case {
    Allocation allocation;
    std::string size;
    std::string reply;
    std::uint64_t size_after;
  };
  // Both failing outcomes must give the same reply and keep the 8 MiB table, and the last granted
  // size then proves a later resize still works.
  const Case cases[] = {
      {Allocation::GRANTED, "8M", "", 8u << 20},
      // A table that falls back to its minimum size, or none at all: the
      // working one stays, and the algorithm still holds it.
      {Allocation::MINIMUM, "4M", "Error (hashtable allocation failed): hash 4M", 8u << 20},
      {Allocation::NONE, "4M", "Error (hashtable allocation failed): hash 4M", 8u << 20},
      {Allocation::GRANTED, "4M", "", 4u << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    next_allocation = c.allocation;
    EXPECT_EQ(Reply(Command_ResizeHashtable("hash " + c.size, c.size), context), c.reply);
    EXPECT_EQ(controller.TableSizeInBytes(path), c.size_after);
    // The algorithm's fetched table must always be the one the controller holds, after a refusal
    // as well as after a granted resize.
    EXPECT_EQ(fetched.table.lock(), controller.GetExisting(path));
  }
  // Granting is restored so that any later declaration made through this factory gets its full
  // size.
  next_allocation = Allocation::GRANTED;
}

namespace {

// What a line, made by the protocol's command factory and executed, answers:
// its error reply, or what it printed.
std::string Answer(GameContext& context, const std::string& line) {
  StdoutCapture out;
  try {
    // Unlike Reply, the line is tokenized and built by the protocol's own command factory, so word
    // parsing and mode checks are covered too.
    context.GetProtocol().CreateCommand(TokenizeLine(line))->Execute(context);
  } catch (const ErrorCommand& e) {
    return e.message();
  }
  return out.Text();
}

}  // namespace

TEST_F(ResourceCommandsTest, ASizeTheMachineCannotHoldIsRefusedAndTheWorkingTablesStay) {
  auto context = MakeEngineContext();
  HashtableController& controller = GetHashtableController();
  const std::string beyond = "hash " + InterfacesTest::SizeBeyondTheMachine();
  const std::string refused = "Error (hashtable allocation failed): ";
  struct Step {
    std::string line;
    std::string answer;
    std::uint64_t table_bytes;
  };
  const Step steps[] = {
      {"force", "", 0},
      {"hash 8M", "", 8u << 20},
      {beyond, refused + beyond, 8u << 20},
      {"hash 1000T", refused + "hash 1000T", 8u << 20},
      {"hash 4M", "", 4u << 20},
      {beyond, refused + beyond, 4u << 20},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Answer(*context, step.line), step.answer) << step.line;
    EXPECT_EQ(controller.TableSizeInBytes(TT_PATH), step.table_bytes) << step.line;
  }
  // The display shows the working table.
  EXPECT_EQ(Answer(*context, "hash").rfind("Zorax 3 transposition table: 4.00 megabyte\n", 0), 0u);

  // The very tables stay, with what they hold, and the next search uses them.
  auto& driver = dynamic_cast<ZoraxSearch::Zorax3Search::Zorax3SearchAlgDriver&>(
      context->GetSearch().GetAlgorithm());
  TestClient client(*context);
  ZoraxSearch::SearchRequest request;
  request.max_depth = 4;
  context->GetSearch().StartSearch(request, context->board, &client);
  std::shared_ptr<AbstractHashtable> table = controller.GetExisting(TT_PATH);
  const std::uint64_t free_slots = table->NumberOfFreeSlots();
  // The search must have stored entries; otherwise, an unchanged free-slot count after the refusal
  // would prove nothing.
  ASSERT_LT(free_slots, table->NumberOfSlots());
  EXPECT_EQ(Answer(*context, beyond), refused + beyond);
  EXPECT_EQ(controller.GetExisting(TT_PATH), table);
  // The driver must still point at the very table the controller holds, not at a copy or a
  // replacement.
  EXPECT_EQ(driver.GetTranspositionTable(), table);
  EXPECT_EQ(table->NumberOfFreeSlots(), free_slots);
  context->GetSearch().StartSearch(request, context->board, &client);
  // Both searches, before and after the refusal, finished without being aborted.
  EXPECT_EQ(client.finished, 2);
  EXPECT_FALSE(client.aborted);
  ASSERT_NE(context->GetSearch().GetSearchInfo(), nullptr);
  EXPECT_NE(context->GetSearch().GetSearchInfo()->GetBestMove(), nullptr);

  // A granted size replaces them, and nothing keeps the old table alive.
  const std::weak_ptr<AbstractHashtable> old = table;
  // The test drops its own reference first, so an expired weak pointer shows that neither the
  // controller nor the driver kept the old table after the resize.
  table.reset();
  EXPECT_EQ(Answer(*context, "hash 2M"), "");
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(controller.TableSizeInBytes(TT_PATH), 2u << 20);
}

TEST_F(ResourceCommandsTest, HashAloneDuringASearchShowsTheTablesInUse) {
  auto context = MakeEngineContext();
  context->mode = FORCE;
  ASSERT_EQ(Reply(Command_ResizeHashtable("hash 8M", "8M"), *context), "");
  context->mode = ANALYZE;
  TestClient client(*context);
  const std::string head =
      "Zorax 3 transposition table: 8.00 megabyte\n#total slots:    262144\n#free  slots:    ";
  std::string shown;
  // Each poll shows the tables (on the monitor thread, as the main loop
  // would); the search ends once the transposition table is in use and the
  // workers have made their caches, or after many polls on a slow machine.
  int polls = 0;
  client.on_poll = [&] {
    {
      StdoutCapture out;
      Command_DisplayHashtableStatus command("hash");
      command.Execute(*context);
      shown = out.Text();
    }
    // The poll counts as in use once fewer than all slots are free and neither cache shows 0
    // bytes.
    const bool in_use = shown.rfind(head, 0) == 0 &&
                        std::stoull(shown.substr(head.size())) < 262144u &&
                        shown.find("pawn hashtable: 0 byte") == std::string::npos &&
                        shown.find("evaluation hashtable: 0 byte") == std::string::npos;
    // Throwing from the poll hook is how the search is ended; the cap of 400 polls keeps a slow
    // machine from running the analysis forever.
    if (in_use || ++polls >= 400) throw search_aborted_exception{true};
  };
  ZoraxSearch::SearchRequest request;
  request.type = ZoraxSearch::SEARCH_KIND::analyze;
  context->GetSearch().StartSearch(request, context->board, &client);
  // Analysis runs until it is stopped, so a finish count of 1 shows that the thrown abort reached
  // the client.
  EXPECT_EQ(client.finished, 1);
  ASSERT_EQ(shown.find(head), 0u) << shown;
  const std::uint64_t free = std::stoull(shown.substr(head.size()));
  EXPECT_LT(free, 262144u) << shown;
  // The workers have made their caches by now.
  EXPECT_NE(shown.find("pawn hashtable: "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("pawn hashtable: 0 byte"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("evaluation hashtable: 0 byte"), std::string::npos) << shown;
  // Between searches the tables keep what the search stored.
  StdoutCapture out;
  EXPECT_EQ(Reply(Command_DisplayHashtableStatus("hash"), *context), "");
  const std::string after = out.Text();
  ASSERT_EQ(after.find(head), 0u) << after;
  // The table only fills between the poll and the end of the search, so the free count afterwards
  // can be no greater than the one seen during it.
  EXPECT_LE(std::stoull(after.substr(head.size())), free) << after;
  EXPECT_EQ(after.find("pawn hashtable: 0 byte"), std::string::npos) << after;
}
