// Message channels, payload ownership and the score-window helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "search/messages.h"
#include "search/score_window.h"
#include "search/tagged_message_channel.h"

namespace {

using namespace ZoraxSearch;

// Counts its destructions, so a test sees that a channel freed it.
struct CountedUpdate : ASA_TO_SD::ExtendedSearchInfoUpdate {
  // Holds a reference, so the counter must outlive the update; here it is declared outside the
  // channel's scope.
  explicit CountedUpdate(int& counter) : counter(counter) {}
  ~CountedUpdate() override { ++counter; }
  int& counter;
};

// After Receive the payload belongs to the receiver, which deletes it. The five updates come back
// in posting order, nodes 0 to 4. On an empty queue TryReceive returns false and TakeAll is empty.
TEST(TaggedMessageChannel, KeepsOrderAndHandsPayloadsOver) {
  TaggedMessageChannel channel;
  for (std::uint32_t i = 0; i < 5; ++i)
    channel.Post(ASA_TO_SD::UPDATE_SEARCHED_NODES, new SearchedNodesUpdate{i, 1});
  for (std::uint64_t i = 0; i < 5; ++i) {
    TaggedMessage message = channel.Receive();
    ASSERT_EQ(message.id, ASA_TO_SD::UPDATE_SEARCHED_NODES);
    auto* update = static_cast<SearchedNodesUpdate*>(message.payload);
    EXPECT_EQ(update->nodes, i);
    delete update;
  }
  TaggedMessage none;
  EXPECT_FALSE(channel.TryReceive(none));
  EXPECT_TRUE(channel.TakeAll().empty());
}

// The channel is destroyed with ten messages still queued, including null payloads and the unknown
// id 99. Only the counted update shows its destruction, exactly once.
TEST(TaggedMessageChannel, DestroyedChannelFreesEveryPayloadLeft) {
  // Run under AddressSanitizer, a missed payload is reported as a leak.
  int destroyed = 0;
  {
    TaggedMessageChannel channel;
    channel.Post(ASA_TO_SD::STANDARD_SEARCH_FINISHED,
                 new StandardSearchResult{1, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
    channel.Post(ASA_TO_SD::REFUTATION_SEARCH_FINISHED, new RefutationSearchResult{1, true, {4}});
    channel.Post(ASA_TO_SD::UPDATE_SEARCHED_NODES, new SearchedNodesUpdate{100, 2});
    channel.Post(ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE,
                 static_cast<ASA_TO_SD::ExtendedSearchInfoUpdate*>(new CountedUpdate(destroyed)));
    channel.Post(ASA_TO_SD::SEARCH_INTERRUPTED, new SearchInterruptedNotice{3});
    channel.Post(ASA_TO_SD::SEARCH_FAILED, new SearchFailedNotice{3, "out of memory"});
    channel.Post(SD_TO_ASA::START_FULL_WINDOW_SEARCH, new FullWindowSearchRequest{});
    channel.Post(SD_TO_ASA::START_REFUTATION_SEARCH, new RefutationSearchRequest{});
    // The explicit void argument supplies the pointee type that nullptr alone does not.
    channel.Post<void>(SD_TO_ASA::SHUTDOWN, nullptr);
    channel.Post<void>(99, nullptr);
  }
  EXPECT_EQ(destroyed, 1);
}

// The sender runs concurrently with the receiver, so Receive must block on an empty queue. All
// 1000 notices must still arrive in order.
TEST(TaggedMessageChannel, ReceiveWaitsForASender) {
  TaggedMessageChannel channel;
  std::thread sender([&] {
    for (std::uint32_t i = 0; i < 1000; ++i)
      channel.Post(ASA_TO_SD::SEARCH_INTERRUPTED, new SearchInterruptedNotice{i});
  });
  for (std::uint32_t i = 0; i < 1000; ++i) {
    TaggedMessage message = channel.Receive();
    auto* notice = static_cast<SearchInterruptedNotice*>(message.payload);
    EXPECT_EQ(notice->request_id, i);
    delete notice;
  }
  sender.join();
}

// A receiver that found the queue empty for longer than it watches goes to
// sleep; each of these messages arrives after that and must still wake it,
// while the replies go back at once (the search's request and reply rhythm).
TEST(TaggedMessageChannel, SleepingReceiverWakesForLateMessages) {
  TaggedMessageChannel requests, replies;
  // The server echoes each request unchanged and returns after echoing SHUTDOWN.
  std::thread server([&] {
    for (;;) {
      TaggedMessage message = requests.Receive();
      replies.Send(message);
      if (message.id == SD_TO_ASA::SHUTDOWN) return;
    }
  });
  for (std::uint32_t i = 0; i < 200; ++i) {
    // Every 50th round pauses for 20 ms before posting, four pauses in 200 rounds, plus one before
    // shutdown.
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    requests.Post<void>(SD_TO_ASA::START_FULL_WINDOW_SEARCH, nullptr);
    EXPECT_EQ(replies.Receive().id, SD_TO_ASA::START_FULL_WINDOW_SEARCH);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  requests.Post<void>(SD_TO_ASA::SHUTDOWN, nullptr);
  EXPECT_EQ(replies.Receive().id, SD_TO_ASA::SHUTDOWN);
  server.join();
  // Both queues end empty, so every request got exactly one reply.
  TaggedMessage none;
  EXPECT_FALSE(requests.TryReceive(none));
  EXPECT_FALSE(replies.TryReceive(none));
}

// Ids 0 to 8 have names; 9 and 12 are reported as invalid.
TEST(Messages, NamesAndTexts) {
  EXPECT_STREQ(MessageIdName(0), "SD_TO_ASA::START_FULL_WINDOW_SEARCH");
  EXPECT_STREQ(MessageIdName(2), "SD_TO_ASA::SHUTDOWN");
  EXPECT_STREQ(MessageIdName(7), "ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE");
  EXPECT_STREQ(MessageIdName(9), "<invalid-id>");
  EXPECT_EQ(MessageText({4, nullptr}),
            "TaggedMessage: {id=4 [ASA_TO_SD::REFUTATION_SEARCH_FINISHED]}");
  EXPECT_EQ(MessageText({12, nullptr}), "TaggedMessage: {invalid id: 12}");
}

// Each pair is a score and its next test value with no contempt and no margin. Ordinary scores
// step by one, such as -1 to 0, while some scores near the ends jump by two, such as 32764 to
// 32766 and -32767 to -32765.
TEST(ScoreWindow, NextTestValue) {
  const std::pair<int, int> cases[] = {{32766, 32767},   {0, 1},           {32764, 32766},
                                       {32765, 32766},   {31766, 31767},   {-32767, -32765},
                                       {-32766, -32764}, {-31768, -31767}, {-31769, -31767},
                                       {-1, 0},          {31767, 31768}};
  for (auto [score, expected] : cases) EXPECT_EQ(NextTestValue(score, 0, 0), expected) << score;
  // A margin applies only away from the contempt and from mate scores.
  EXPECT_EQ(NextTestValue(100, 0, 10), 111);
  EXPECT_EQ(NextTestValue(1, 0, 10), 2);
  EXPECT_EQ(NextTestValue(-100, 0, 10), -89);
  EXPECT_EQ(NextTestValue(31767, 0, 10), 31768);
}

// Full-window ends map to -1000000 and 1000000. With window {40, 32767}, 40 itself and -500 both
// map to -1000000, while 41 is returned as is. The intersection {-10, 50} with {0, 100} keeps the
// larger low and the smaller high. AspirationTest returns 0 for a change of 25 and 2 or 1 for 26
// up or down.
TEST(ScoreWindow, ClassifyAndHelpers) {
  const ScoreWindow full{-32767, 32767};
  EXPECT_EQ(ClassifyAgainstWindow(-32767, full), -1000000);
  EXPECT_EQ(ClassifyAgainstWindow(32767, full), 1000000);
  EXPECT_EQ(ClassifyAgainstWindow(0, full), 0);
  const ScoreWindow above{40, 32767};
  EXPECT_EQ(ClassifyAgainstWindow(40, above), -1000000);
  EXPECT_EQ(ClassifyAgainstWindow(-500, above), -1000000);
  EXPECT_EQ(ClassifyAgainstWindow(41, above), 41);
  const ScoreWindow both = IntersectWindows({-10, 50}, {0, 100});
  EXPECT_EQ(both.low, 0);
  EXPECT_EQ(both.high, 50);
  EXPECT_EQ(AspirationDelta(-80), 35);
  EXPECT_EQ(AspirationDelta(7), 25);
  EXPECT_EQ(AspirationTest(0, 26), 2);
  EXPECT_EQ(AspirationTest(0, -26), 1);
  EXPECT_EQ(AspirationTest(0, 25), 0);
  EXPECT_EQ(PerSecond(5000, 999), 5000u);
  EXPECT_EQ(PerSecond(5000, 2000), 2000u);
}

}  // namespace
