// The PGN tags: defaults, the setters' texts and the display.
#include <gtest/gtest.h>

#include <string>

#include "board/game_tags.h"
#include "foundation/logfile.h"

// Most tags default to "?", but round defaults to "-" and the FEN tag is empty, so an unset FEN is
// told apart by emptiness rather than by "?".
TEST(GameTags, Defaults) {
  const GameTags tags;
  EXPECT_EQ(tags.event, "?");
  EXPECT_EQ(tags.site, "?");
  EXPECT_EQ(tags.date, "????.??.??");
  EXPECT_EQ(tags.round, "-");
  EXPECT_EQ(tags.white, "?");
  EXPECT_EQ(tags.black, "?");
  EXPECT_EQ(tags.time_control, "?");
  EXPECT_EQ(tags.fen, "");
}

// A part given as -1 becomes question marks as wide as the field. Known parts are zero-padded to
// four, two and two digits. A longer year is kept whole, so 12345 stays "12345" and 5 becomes
// "0005".
TEST(GameTags, SetDatePadsAndMarksUnknownParts) {
  struct Case {
    int year, month, day;
    const char* date;
  };
  const Case cases[] = {{2016, 3, 7, "2016.03.07"},
                        {-1, -1, -1, "????.??.??"},
                        {987, 12, -1, "0987.12.??"},
                        {5, -1, 31, "0005.??.31"},
                        {12345, 10, 1, "12345.10.01"}};
  for (const Case& c : cases) {
    GameTags tags;
    tags.SetDate(c.year, c.month, c.day);
    EXPECT_EQ(tags.date, c.date);
  }
}

// One object is reused throughout. Each AppendSubRound adds ".n" to the current round text, and
// each time-control setter replaces the previous text outright.
TEST(GameTags, RoundAndTimeControl) {
  GameTags tags;
  tags.SetRound(3);
  tags.AppendSubRound(1);
  EXPECT_EQ(tags.round, "3.1");
  tags.AppendSubRound(12);
  EXPECT_EQ(tags.round, "3.1.12");
  tags.SetTimeControl(300);
  EXPECT_EQ(tags.time_control, "300");
  tags.SetTimeControlMovesInTime(40, 7200);
  EXPECT_EQ(tags.time_control, "40/7200");
  tags.SetTimeControlWithIncrement(300, 5);
  EXPECT_EQ(tags.time_control, "300+5");
}

// Print writes one "Name<TAB>"quoted value"" line for each of the seven tags, in a fixed order,
// and leaves out the FEN even when it is set.
TEST(GameTags, PrintShowsSevenTagsWithoutFen) {
  GameTags tags;
  tags.white = "Zorax";
  tags.fen = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
  testing::internal::CaptureStdout();
  {
    OutputLock lock;
    tags.Print();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Event\t\"?\"\nSite\t\"?\"\nDate\t\"????.??.??\"\nRound\t\"-\"\n"
            "White\t\"Zorax\"\nBlack\t\"?\"\nTimeControl\t\"?\"\n");
}

TEST(GameTags, PrintFollowsTheConsoleSwitch) {
  testing::internal::CaptureStdout();
  {
    OutputLock lock;
    // Turning the stdout switch off for this scope makes Print write nothing to the captured
    // stdout. The override and the lock end with the block, before the capture is read.
    PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
    GameTags().Print();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
