#include "bitbases/tablebase_material.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/basic.h"

using namespace ZoraxTablebaseAccess;

namespace {

Material Parse(const char* name) {
  Material m;
  EXPECT_TRUE(ParseMaterialName(name, m)) << name;
  return m;
}

TEST(TablebaseMaterial, NamesReadBackAndStrangeNamesAreRefused) {
  for (const char* name : {"kpk", "kqkr", "kppkp", "kqpkp", "kbnk", "kk"}) {
    EXPECT_EQ(MaterialName(Parse(name)), name);
  }
  Material m;
  EXPECT_EQ((ParseMaterialName("kpqk", m), MaterialName(m)), "kqpk");  // any letter order
  for (const char* bad : {"", "k", "pkk", "kpx", "kpkpk", "kkk", "kppppk", "kp"}) {
    EXPECT_FALSE(ParseMaterialName(bad, m)) << bad;
  }
}

TEST(TablebaseMaterial, StrongerSideIsTheTablesWhite) {
  const struct {
    const char* name;
    bool canonical;
  } cases[] = {{"kqkr", true}, {"krkq", false}, {"kpkp", true},  {"kkp", false},
               {"kpk", true},  {"knkb", false}, {"kppkp", true}, {"kpkpp", false},
               {"kqkq", true}, {"kbkp", true},  {"kpkn", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsCanonical(Parse(c.name)), c.canonical) << c.name;
  }
}

TEST(TablebaseMaterial, LayoutsAndSizes) {
  EXPECT_EQ(TableIndexing(Parse("kqk")).Size(), 10u * 64 * 64);
  EXPECT_EQ(TableIndexing(Parse("kpk")).Size(), 32u * 64 * 64);
  EXPECT_EQ(TableIndexing(Parse("kqkr")).Layout(), TableLayout::Pawnless);
  EXPECT_EQ(TableIndexing(Parse("kppkp")).Layout(), TableLayout::Opposed);
  EXPECT_EQ(TableIndexing(Parse("kppkp")).Size(), 32u * 64 * 120 * 64);
  EXPECT_FALSE(TableIndexing::IsSupported(Parse("kqrkr")));
  EXPECT_FALSE(TableIndexing::IsSupported(Parse("kpppk")));
  EXPECT_THROW(TableIndexing(Parse("kqqkq")), std::invalid_argument);
}

// Every index decodes to squares that index back to it, and every position
// gets the index of its symmetric images.
TEST(TablebaseMaterial, IndexIsUniqueOverTheBoardSymmetries) {
  std::mt19937 random(7);
  for (const char* name : {"kqkr", "kpkp", "kppkp", "kbnk"}) {
    const TableIndexing indexing(Parse(name));
    const bool pawnless = indexing.Layout() == TableLayout::Pawnless;
    for (int n = 0; n < 2000; ++n) {
      const std::uint64_t index = random() % indexing.Size();
      int sq[MAX_MEN];
      indexing.Squares(index, sq);
      const std::uint64_t back = indexing.Index(sq);
      // Indices with the king on the diagonal and the first man off it above
      // the diagonal stand for their reflection.
      int image[MAX_MEN];
      indexing.Squares(back, image);
      EXPECT_EQ(indexing.Index(image), back) << name;
      for (int t = 1; t < (pawnless ? 8 : 2); ++t) {
        int moved[MAX_MEN];
        for (int i = 0; i < indexing.Men(); ++i) {
          int s = sq[i];
          if (t & 4) s = ZoraxBasic::Transpose(s);
          if (t & 1) s ^= 7;
          if (t & 2) s ^= 56;
          moved[i] = s;
        }
        EXPECT_EQ(indexing.Index(moved), back) << name << " symmetry " << t;
      }
    }
  }
}

TEST(TablebaseMaterial, ListsWithColoursExchangedAndPositionsOutsideTheClass) {
  const TableIndexing kpk(Parse("kpk"));
  // White: Ke6, Pe5; Black: Ke8.
  int white[16] = {36}, black[16] = {};
  white[15] = 44;
  black[15] = 60;
  const int squares[3] = {44, 60, 36};
  EXPECT_EQ(kpk.IndexFromLists(white, black, 64, 0), kpk.Index(squares));
  // The same position with Black's pawn: lists given with the table's White
  // (Black) first and the exchange flag.
  int b_white[16] = {36 ^ 56}, b_black[16] = {};
  b_white[15] = 44 ^ 56;
  b_black[15] = 60 ^ 56;
  EXPECT_EQ(kpk.IndexFromLists(b_white, b_black, 64, 1), kpk.Index(squares));
  EXPECT_EQ(kpk.IndexFromLists(white, black, 20, 0), NO_INDEX);  // en-passant square

  const TableIndexing opposed(Parse("kppkp"));
  int w[16] = {12, 27}, b[16] = {35};  // e2, d4 against d5: d4 below d5
  w[15] = 4;
  b[15] = 60;
  EXPECT_NE(opposed.IndexFromLists(w, b, 64, 0), NO_INDEX);
  b[0] = 52;  // e7: e2 below it, the pawns not yet in contact
  EXPECT_NE(opposed.IndexFromLists(w, b, 64, 0), NO_INDEX);
  b[0] = 39;  // h5: no white pawn below it
  EXPECT_EQ(opposed.IndexFromLists(w, b, 64, 0), NO_INDEX);
  b[0] = 20;  // e3, with the white pawns on e4 and d4: none below it
  w[0] = 28;
  EXPECT_EQ(opposed.IndexFromLists(w, b, 64, 0), NO_INDEX);
  // Doubled pawns below the black pawn: the higher one is W in either order.
  int low_first[16] = {12, 20}, high_first[16] = {20, 12}, e6[16] = {44};
  low_first[15] = high_first[15] = 0;
  e6[15] = 63;
  EXPECT_EQ(opposed.IndexFromLists(low_first, e6, 64, 0),
            opposed.IndexFromLists(high_first, e6, 64, 0));
  const int order_a[5] = {0, 63, 12, 44, 20}, order_b[5] = {0, 63, 20, 44, 12};
  EXPECT_EQ(opposed.Index(order_a), opposed.Index(order_b));
}

}  // namespace
