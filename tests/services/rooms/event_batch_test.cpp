#include "services/rooms/event_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace gemward {
namespace {

using namespace std::chrono_literals;

// Raises an event every `gap` and sends what is due each 16 ms frame; gives the messages sent and the
// longest that an event waited.
std::pair<int, net::Duration> Play(net::Duration gap, int events) {
  EventBatch batch;
  int messages = 0;
  net::Duration longestWait{};
  std::vector<net::Time> waiting;
  net::Time nextEvent{};
  for (net::Time now{}; events > 0 || !batch.IsEmpty(); now += 1ms) {
    if (events > 0 && now >= nextEvent) {
      batch.Add(106, "x", now);
      waiting.push_back(now);
      nextEvent += gap;
      --events;
    }
    if (!batch.IsEmpty() && batch.IsDue(now)) {
      batch.Take();
      ++messages;
      for (const net::Time raisedAt : waiting) longestWait = std::max(longestWait, now - raisedAt);
      waiting.clear();
    }
  }
  return {messages, longestWait};
}

TEST(EventBatchTest, GathersOnlyEventsThatComeCloserThanTheGatherTime) {
  struct Case {
    net::Duration gap;
    int maxMessages;
    net::Duration maxWait;
  };
  for (const Case& test : {Case{90ms, 30, 0ms}, Case{40ms, 30, 0ms}, Case{1000ms, 30, 0ms},
                           Case{16ms, 12, 37ms}, Case{5ms, 6, 37ms}}) {
    const auto [messages, longestWait] = Play(test.gap, 30);
    EXPECT_LE(messages, test.maxMessages) << test.gap.count();
    EXPECT_LE(longestWait, test.maxWait) << test.gap.count();
  }
}

}  // namespace
}  // namespace gemward
