// The tablebase wrapper against a test double of the access layer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bitbases/nalimov_tablebases.h"
#include "bitbases/tablebase_access.h"
#include "bitbases/tablebase_file_format.h"
#include "bitbases/zorax_tablebases.h"
#include "tablebase_test_support.h"
#include "test_bitbase_generator_support.h"

using namespace ZoraxTablebases;
using TablebaseTest::MakeBoard;

namespace {

// Records what the wrapper passes and answers as configured.
class AccessDouble : public ZoraxTablebaseAccess::TablebaseAccess {
 public:
  // Configurable answers: open_result for OpenDirectory, cache_result for a non-zero SetCache,
  // table as the material class (0 none, negative for colours exchanged), registered for
  // IsRegistered, value for Value.
  int open_result = 5;
  int cache_result = 1;
  int table = 3;  // ClassifyMaterial's answer
  bool registered = true;
  int value = 0;

  // Records of the wrapper's calls; cache_size starts at 99 so that a call passing 0 can be seen.
  int opens = 0, classifies = 0;
  void* cache_buffer = nullptr;
  std::uint64_t cache_size = 99;
  int counts[10] = {};
  int first[16] = {}, second[16] = {};
  int en_passant = -1, exchange = -1, value_side = -1;
  std::uint64_t value_index = 0;

  class Indexer : public ZoraxTablebaseAccess::PositionIndexer {
   public:
    explicit Indexer(AccessDouble& owner) : owner(owner) {}
    // Copies both 16-entry square lists, the en-passant square and the exchange flag, and always
    // returns 4242 so the tests can check that this index reaches Value.
    std::uint64_t operator()(const int* w, const int* b, int ep, int x) const override {
      std::memcpy(owner.first, w, sizeof owner.first);
      std::memcpy(owner.second, b, sizeof owner.second);
      owner.en_passant = ep;
      owner.exchange = x;
      return 4242;
    }
    AccessDouble& owner;
  } indexer{*this};

  int OpenDirectory(const char*) override { return ++opens, open_result; }
  int SetCache(void* buffer, std::uint64_t size) override {
    cache_buffer = buffer;
    cache_size = size;
    // A size of 0 always returns 0, whatever cache_result says.
    return size == 0 ? 0 : cache_result;
  }
  int ClassifyMaterial(const int* c) const override {
    // The interface method is const, so const_cast is used to record the call count and the ten
    // material counts.
    ++const_cast<AccessDouble*>(this)->classifies;
    std::memcpy(const_cast<AccessDouble*>(this)->counts, c, sizeof counts);
    return table;
  }
  bool IsRegistered(int, int) const override { return registered; }
  const ZoraxTablebaseAccess::PositionIndexer* IndexFunction(int, int) const override {
    return &indexer;
  }
  int Value(int, int side, std::uint64_t index) override {
    value_side = side;
    value_index = index;
    return value;
  }
};

std::size_t requested_bytes = 0;
// Records the requested size and returns a 16-byte buffer regardless of it.
unsigned char* RecordingAllocator(std::size_t bytes) {
  requested_bytes = bytes;
  return new unsigned char[16];  // the double never touches the buffer
}
// Returns null to make the cache allocation fail.
unsigned char* FailingAllocator(std::size_t) {
  return nullptr;
}

class TablebaseWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installs the double and clears tablebases_loaded, so each test starts uninitialised.
    ZoraxTablebaseAccess::SetActiveAccess(&access);
    tablebases_loaded = false;
  }
  void TearDown() override {
    // Restores the globals, so later tests see neither the double nor a custom allocator.
    ZoraxTablebaseAccess::SetActiveAccess(nullptr);
    NalimovTablebases::SetCacheAllocator(nullptr);
    tablebases_loaded = false;
  }
  AccessDouble access;
};

// White Ke6, Pe5 against Ke8.
const std::vector<std::pair<const char*, int>> KPK = {{"e6", 6}, {"e5", 1}, {"e8", -6}};

TEST(TablebaseScores, ValuesKeepTwiceTheirDistanceToTheBound) {
  const struct {
    int value, score;
  } cases[] = {{32766, 32765},   {32760, 32753}, {-32766, -32767},
               {-32760, -32755}, {0, 0},         {1, -32765}};
  for (const auto& c : cases)
    EXPECT_EQ(NalimovTablebases::ScoreFromValue(c.value), c.score) << c.value;
}

TEST_F(TablebaseWrapper, NothingAnswersBeforeInitialisation) {
  std::int32_t score = 77;
  // Before InitTablebases the probe reports ptrDisabled, leaves the score untouched and never
  // reaches the access layer.
  EXPECT_EQ(ProbeTablebase(MakeBoard(KPK, 0), score), ptrDisabled);
  EXPECT_EQ(score, 77);
  EXPECT_FALSE(ProbeTablebaseFarFromMate(MakeBoard(KPK, 0)));
  EXPECT_EQ(access.classifies, 0);
}

TEST_F(TablebaseWrapper, CastlingRightsAndEnPassantSquaresAreRefusedBeforeAnyTable) {
  InitTablebases("dir", 0);
  std::int32_t score;
  // The last argument of 1 gives a castling right; in the second board, 20 is the en-passant
  // square; both are refused before ClassifyMaterial.
  const BOARD castling = MakeBoard({{"e1", 6}, {"h1", 4}, {"e8", -6}}, 0, 0, 1);
  EXPECT_EQ(ProbeTablebase(castling, score), ptrNotAvailable);
  EXPECT_FALSE(ProbeTablebaseFarFromMate(castling));
  const BOARD en_passant = MakeBoard({{"e1", 6}, {"e4", 1}, {"d4", -1}, {"e8", -6}}, 1, 20);
  EXPECT_EQ(ProbeTablebase(en_passant, score), ptrNotAvailable);
  EXPECT_FALSE(ProbeTablebaseFarFromMate(en_passant));
  EXPECT_EQ(access.classifies, 0);
}

TEST_F(TablebaseWrapper, ArgumentsInBothOrientations) {
  InitTablebases("dir", 0);
  access.value = 32760;
  std::int32_t score = 0;
  // White: Ke1, knights b1 g1, pawns a2 c2; Black: Ke8, queen d8, to move.
  const BOARD board =
      MakeBoard({{"e1", 6}, {"g1", 2}, {"b1", 2}, {"c2", 1}, {"a2", 1}, {"e8", -6}, {"d8", -5}}, 1);
  // The value 32760 becomes the score 32753, as in ValuesKeepTwiceTheirDistanceToTheBound.
  ASSERT_EQ(ProbeTablebase(board, score), ptrSuccess);
  EXPECT_EQ(score, 32753);
  // Counts are two of the first kind and two of the second for White and one in the last slot for
  // Black's queen.
  const int counts[10] = {2, 2, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(std::vector<int>(access.counts, access.counts + 10),
            std::vector<int>(counts, counts + 10));
  // Pawns fill slots from 0 in square order, knights fill slots from 3, and the king takes slot
  // 15; 64 in en_passant means no square.
  EXPECT_EQ(access.first[0], 8);     // a2
  EXPECT_EQ(access.first[1], 10);    // c2
  EXPECT_EQ(access.first[3], 1);     // b1
  EXPECT_EQ(access.first[4], 6);     // g1
  EXPECT_EQ(access.first[15], 4);    // e1
  EXPECT_EQ(access.second[12], 59);  // d8
  EXPECT_EQ(access.second[15], 60);  // e8
  EXPECT_EQ(access.en_passant, 64);
  EXPECT_EQ(access.exchange, 0);
  // Black is to move, so side 1 is passed to Value together with the indexer's 4242.
  EXPECT_EQ(access.value_side, 1);
  EXPECT_EQ(access.value_index, 4242u);

  // A table stored with the colours exchanged: Black's list first, the side
  // index turned round.
  access.table = -3;
  // With a negative class the lists swap: Black's queen goes to the first list's slot 12 and
  // White's a2 pawn to the second list's slot 0, and side 1 becomes 0; −32766 becomes −32767.
  access.value = -32766;
  ASSERT_EQ(ProbeTablebase(board, score), ptrSuccess);
  EXPECT_EQ(score, -32767);
  EXPECT_EQ(access.first[12], 59);
  EXPECT_EQ(access.second[0], 8);
  EXPECT_EQ(access.exchange, 1);
  EXPECT_EQ(access.value_side, 0);
}

TEST_F(TablebaseWrapper, NoTableNoFileOrNoValueIsNotAvailable) {
  InitTablebases("dir", 0);
  std::int32_t score = 5;
  const BOARD board = MakeBoard(KPK, 0);
  // Three ways to refuse: class 0, a class whose file is not registered, and TB_NOT_AVAILABLE from
  // Value; the score stays 5 through all three.
  access.table = 0;
  EXPECT_EQ(ProbeTablebase(board, score), ptrNotAvailable);
  access.table = 2;
  access.registered = false;
  EXPECT_EQ(ProbeTablebase(board, score), ptrNotAvailable);
  access.registered = true;
  access.value = ZoraxTablebaseAccess::TB_NOT_AVAILABLE;
  EXPECT_EQ(ProbeTablebase(board, score), ptrNotAvailable);
  EXPECT_EQ(score, 5);
}

TEST_F(TablebaseWrapper, FourMenOfOneTypeAreNotAvailableWithoutAskingTheLayer) {
  InitTablebases("dir", 0);
  std::int32_t score;
  // Four knights of one colour are refused before ClassifyMaterial is called.
  const BOARD board =
      MakeBoard({{"e1", 6}, {"a1", 2}, {"b1", 2}, {"c1", 2}, {"d1", 2}, {"e8", -6}}, 0);
  EXPECT_EQ(ProbeTablebase(board, score), ptrNotAvailable);
  EXPECT_EQ(access.classifies, 0);
}

TEST_F(TablebaseWrapper, FarFromMateBoundary) {
  InitTablebases("dir", 0);
  const BOARD board = MakeBoard(KPK, 0);
  const struct {
    int value;
    bool far;
  } cases[] = {{32752, true}, {32753, false}, {-32751, true}, {-32752, false}, {0, true}};
  for (const auto& c : cases) {
    access.value = c.value;
    EXPECT_EQ(ProbeTablebaseFarFromMate(board), c.far) << c.value;
  }
}

TEST_F(TablebaseWrapper, FailuresKeepTheFlagAndCarryTheReason) {
  const struct {
    int open_result, cache_result;
    const char* reason;
  } cases[] = {{0, 1, "Could not open tablebases. Is the path correct?"},
               {5, 0, "Increase the cache size, because it is too small."}};
  // Both failure reasons are tried with the flag first false, then true, and each must leave the
  // flag as it was.
  for (bool loaded : {false, true}) {
    for (const auto& c : cases) {
      tablebases_loaded = loaded;
      access.open_result = c.open_result;
      access.cache_result = c.cache_result;
      try {
        InitTablebases("dir", 1 << 20);
        ADD_FAILURE() << "no exception";
      } catch (const TB_Exception& e) {
        EXPECT_EQ(e.message(),
                  std::string("Could not initialize Nalimov tablebases.\nReason: ") + c.reason);
      }
      EXPECT_EQ(tablebases_loaded, loaded);
    }
  }
}

TEST_F(TablebaseWrapper, ZeroCacheOpensWithoutABuffer) {
  // A zero cache size opens without a buffer: SetCache receives null and 0, returns 0, and
  // initialisation still succeeds.
  access.cache_result = 0;
  EXPECT_EQ(InitTablebases("dir", 0), 0);
  EXPECT_TRUE(tablebases_loaded);
  EXPECT_EQ(access.cache_buffer, nullptr);
  EXPECT_EQ(access.cache_size, 0u);
}

TEST_F(TablebaseWrapper, HugeCacheSizesAreClampedNotRefused) {
  NalimovTablebases::SetCacheAllocator(RecordingAllocator);
  const auto initializer = CreateNalimovInitializer();
  for (std::uint64_t size :
       {std::uint64_t{1} << 32, std::uint64_t{0x80000000}, ~std::uint64_t{0}}) {
    requested_bytes = 0;
    EXPECT_EQ(initializer->Initialize("dir", size), 1);
    EXPECT_EQ(requested_bytes, 2147483647u);
    EXPECT_EQ(access.cache_size, 2147483647u);
  }
  EXPECT_EQ(initializer->Initialize("dir", 4096), 1);
  EXPECT_EQ(access.cache_size, 4096u);
  EXPECT_NE(access.cache_buffer, nullptr);
}

// What the wrapper writes goes to the log only, each text as one line.
TEST_F(TablebaseWrapper, OpeningFailuresAndTheClampAreLoggedOnly) {
  // The clamp is checked here through Initialize with 2^32; the console must stay empty, and every
  // text carries the log-only suffix.
  NalimovTablebases::SetCacheAllocator(RecordingAllocator);
  BitbaseGeneratorTest::OutputCapture output;
  access.open_result = 0;
  EXPECT_THROW(InitTablebases("/tb dir", 1 << 20), TB_Exception);
  access.open_result = 5;
  access.cache_result = 0;
  EXPECT_THROW(InitTablebases("/tb dir", 1 << 20), TB_Exception);
  access.cache_result = 1;
  EXPECT_EQ(CreateNalimovInitializer()->Initialize("/tb dir", std::uint64_t{1} << 32), 1);
  EXPECT_EQ(output.Console(), "");
  const std::string tail = " (not sent to xboard)\n";
  const std::string opening = "Initializing Nalimov tablebases... '/tb dir')" + tail;
  const std::string log = output.Log();
  EXPECT_NE(log.find(opening + "Error! Could not initialize tablebases!\nIs the path correct?" +
                     tail + opening +
                     "Error! Could not initialize tablebases!\nIncrease the cache size." + tail +
                     "NalimovInitializer: Cannot allocate the requested memory, because of an "
                     "integer overflow. Allocating maximum memory instead." +
                     tail + opening),
            std::string::npos)
      << log;
}

TEST_F(TablebaseWrapper, FailedCacheAllocationIsAnErrorNotAnExit) {
  // A null buffer for 1 << 30 = 1073741824 bytes throws TB_Exception carrying that byte count and
  // leaves the flag false; the lower-level Initialize throws NalimovException.
  NalimovTablebases::SetCacheAllocator(FailingAllocator);
  try {
    InitTablebases("dir", 1 << 30);
    ADD_FAILURE() << "no exception";
  } catch (const TB_Exception& e) {
    EXPECT_NE(e.message().find("Reason: Could not allocate 1073741824 bytes"), std::string::npos);
  }
  EXPECT_FALSE(tablebases_loaded);
  EXPECT_THROW(NalimovTablebases::Initialize("dir", 100), NalimovTablebases::NalimovException);
}

}  // namespace
