#include "net/channel.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace gemward::net {
namespace {

using namespace std::chrono_literals;

// An open link that keeps what is sent and hands out what a test puts in.
class RecordingLink : public Link {
 public:
  RecordingLink(std::vector<std::string>& sent, std::deque<std::string>& incoming)
      : sent_(sent), incoming_(incoming) {}

  LinkState state() const override { return LinkState::Open; }
  void Send(std::string frame) override { sent_.push_back(std::move(frame)); }
  std::optional<std::string> Receive() override {
    if (incoming_.empty()) return std::nullopt;
    std::string frame = std::move(incoming_.front());
    incoming_.pop_front();
    return frame;
  }

 private:
  std::vector<std::string>& sent_;
  std::deque<std::string>& incoming_;
};

// Plays 30 s in frames of 16 ms, sending and receiving a message every `sendEvery` and `receiveEvery`
// (never when zero), and gives the pings sent and whether the channel stayed open.
std::pair<int, bool> Pings(Duration sendEvery, Duration receiveEvery) {
  std::vector<std::string> sent;
  std::deque<std::string> incoming;
  Channel channel(std::make_unique<RecordingLink>(sent, incoming), 5s);
  const Message event{.op = "events", .body = JsonArray{}};
  size_t answered = 0;
  for (Time now{}; now < Time(30s); now += 16ms) {
    const auto isDue = [&](Duration every) {
      return every != Duration::zero() && now.time_since_epoch() % every < 16ms;
    };
    if (isDue(sendEvery)) channel.Send(event);
    if (isDue(receiveEvery)) incoming.push_back(Encode(event));
    // The server answers each ping at once.
    for (; answered < sent.size(); ++answered) {
      if (Decode(sent[answered])->op == kPing) incoming.push_back(Encode({.op = std::string(kPong)}));
    }
    while (channel.Receive(now)) {
    }
  }
  int pings = 0;
  for (const std::string& frame : sent) pings += Decode(frame)->op == kPing;
  return {pings, channel.state() == LinkState::Open};
}

TEST(ChannelTest, PingsOnlyWhenItHasSentOrHeardNothingForSeconds) {
  struct Case {
    Duration sendEvery;
    Duration receiveEvery;
    int leastPings;
    int mostPings;
  };
  for (const Case& test : {Case{1s, 1s, 0, 0}, Case{2s, 500ms, 0, 0}, Case{100ms, 0s, 12, 16},
                           Case{0s, 1s, 8, 11}, Case{0s, 0s, 12, 16}}) {
    const auto [pings, isOpen] = Pings(test.sendEvery, test.receiveEvery);
    EXPECT_TRUE(isOpen) << test.sendEvery.count() << " " << test.receiveEvery.count();
    EXPECT_GE(pings, test.leastPings) << test.sendEvery.count() << " " << test.receiveEvery.count();
    EXPECT_LE(pings, test.mostPings) << test.sendEvery.count() << " " << test.receiveEvery.count();
  }
}

}  // namespace
}  // namespace gemward::net
