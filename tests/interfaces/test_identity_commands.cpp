/*
 * Checks the identity commands (name, rating, id, ping, version), each run on a fresh game context
 * from the test support. The name and rating commands change process-wide player defaults as well
 * as the context's two player records, which `MakeOpponentPlayer` and `MakeEnginePlayer` then
 * read. Because of that, the fixture puts those defaults back after every test, so the tests can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "interfaces/commands/identity_commands.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;

namespace {

// Restores the process-wide player defaults after each test.
class IdentityTest : public ::testing::Test {
 protected:
  // Sets back every global that the name and rating commands change. Without this, players made in
  // a later test would carry this test's name or ratings.
  void TearDown() override {
    SetDefaultPlayerName("Incognito");
    SetEngineRating(0);
    SetOpponentRating(0);
  }
  // A command that throws leaves through the exception before the `IsDone` check. So `Run` is only
  // for commands expected to succeed.
  void Run(Command&& command) {
    command.Execute(*context);
    EXPECT_TRUE(command.IsDone());
  }

  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

}  // namespace

TEST_F(IdentityTest, NameRenamesTheStandardOpponentAndLaterOpponents) {
  Run(Command_Name("name Deep Blue", "Deep Blue"));
  EXPECT_EQ(context->white_player.name, "Deep Blue");
  EXPECT_EQ(context->black_player.name, "Zorax");
  // The name reached the global default too, because a freshly made opponent picks it up.
  EXPECT_EQ(MakeOpponentPlayer().name, "Deep Blue");
  // The opponent carries the default name again, so a second name renames it.
  Run(Command_Name("name Hydra", "Hydra"));
  EXPECT_EQ(context->white_player.name, "Hydra");
}

TEST_F(IdentityTest, NameWithoutAStandardOpponentChangesOnlyTheDefault) {
  // The engine on both sides, then on neither.
  for (bool engine : {true, false}) {
    context->white_player = engine ? MakeEnginePlayer(true) : MakeOpponentPlayer();
    context->black_player = engine ? MakeEnginePlayer(true) : MakeOpponentPlayer();
    Run(Command_Name("name Someone", engine ? "Someone" : "Other"));
    EXPECT_EQ(context->white_player.name, engine ? "Zorax" : "Incognito");
    EXPECT_EQ(context->black_player.name, engine ? "Zorax" : "Incognito");
    EXPECT_EQ(GetDefaultPlayerName(), engine ? "Someone" : "Other");
    SetDefaultPlayerName("Incognito");
  }
  // An opponent that already has another name keeps it.
  context->white_player.name = "Named";
  context->black_player = MakeEnginePlayer(true);
  // White is neither the engine nor named with the default, so only the global default changes.
  Run(Command_Name("name Fresh", "Fresh"));
  EXPECT_EQ(context->white_player.name, "Named");
  EXPECT_EQ(MakeOpponentPlayer().name, "Fresh");
}

TEST_F(IdentityTest, RatingSetsBothRecordsAndRefusesNegativeRatings) {
  // The first number goes to the engine and the second to the opponent. In this context the engine
  // plays Black, so Black gets 2400 and White 1800.
  Run(Command_Rating("rating 2400 1800", 2400, 1800));
  EXPECT_EQ(context->black_player.rating, 2400);
  EXPECT_EQ(context->white_player.rating, 1800);
  EXPECT_EQ(MakeEnginePlayer(true).rating, 2400);
  EXPECT_EQ(MakeOpponentPlayer().rating, 1800);
  // Each pair has exactly one negative value, so either argument alone is enough to refuse the
  // command.
  for (const auto& ratings : {std::pair<int, int>{-1, 5}, std::pair<int, int>{5, -1}}) {
    Command_Rating refused("rating x", ratings.first, ratings.second);
    try {
      refused.Execute(*context);
      ADD_FAILURE() << "accepted";
    } catch (const ErrorCommand& e) {
      EXPECT_EQ(e.message(), "Error (argument out of bounds): rating x");
    }
    EXPECT_FALSE(refused.IsDone());
  }
  EXPECT_EQ(context->black_player.rating, 2400);
  EXPECT_EQ(GetOpponentRating(), 1800);
  // Zero is accepted, so only values below zero are out of bounds.
  Run(Command_Rating("rating 0 0", 0, 0));
  EXPECT_EQ(context->black_player.rating, 0);
}

TEST_F(IdentityTest, IdSetsTheActiveProtocolsEngineIdAndPingAnswers) {
  Run(Command_Id("id ##Tester", "##Tester"));
  EXPECT_EQ(context->GetProtocol().engine_id, "##Tester");
  // The stored id keeps the "##" prefix, while the engine name comes back without it.
  EXPECT_EQ(context->GetProtocol().GetEngineName(), "Tester");
  Run(Command_Id("id", ""));
  EXPECT_EQ(context->GetProtocol().engine_id, "");

  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  // The ping argument is echoed verbatim, even when it is not a number, to standard output and to
  // the log alike.
  Run(Command_Ping("ping 17", "17"));
  Run(Command_Ping("ping abc", "abc"));
  EXPECT_EQ(out.Text(), "pong 17\npong abc\n");
  EXPECT_EQ(log.Text(), "pong 17\npong abc\n");
}

TEST_F(IdentityTest, VersionGoesToStandardOutputOnly) {
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  Run(Command_Version("version"));
  // `rfind` with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(out.Text().rfind("Zorax v3.0.0 (", 0), 0u) << out.Text();
  EXPECT_EQ(log.Text(), "");
}
