#include "net/channel.h"

#include <algorithm>
#include <utility>

#include "base/log.h"

namespace gemward::net {
namespace {

// A server that we send to anyway needs no ping: it closes a connection after ten seconds without a frame,
// so three leave room for a slow one. A server that we have not heard from for two seconds is asked each
// second, well before our own time-out. Pinging after a second of either, as a player who raises an event a
// second does, would make a pong of a third of its frames.
constexpr Duration kSendPause = std::chrono::seconds(3);
constexpr Duration kSilence = std::chrono::seconds(2);
constexpr Duration kPingInterval = std::chrono::seconds(1);
constexpr Duration kLongestPoll = std::chrono::seconds(1);

}  // namespace

Channel::Channel(std::unique_ptr<Link> link, Duration timeout) : link_(std::move(link)), timeout_(timeout) {}

LinkState Channel::state() const { return link_ ? link_->state() : LinkState::Closed; }

void Channel::Send(const Message& message) {
  if (link_) link_->Send(Encode(message));
  sinceSent_ = {};
}

std::optional<Message> Channel::Receive(Time now) {
  // A long frame of ours says nothing about the server, which was not asked meanwhile.
  const Duration elapsed = std::min(now - std::exchange(polledAt_, now).value_or(now), kLongestPoll);
  for (Duration* timer : {&silence_, &sincePing_, &sinceSent_}) *timer += elapsed;

  while (link_) {
    const std::optional<std::string> frame = link_->Receive();
    if (!frame) break;
    silence_ = {};
    std::optional<Message> message = Decode(*frame);
    if (!message) {
      LogWarning("[Channel] The server sent a frame that is not a message");
      link_.reset();
    } else if (message->op != kPong) {
      return message;
    }
  }
  KeepAlive();
  return std::nullopt;
}

void Channel::KeepAlive() {
  if (silence_ >= timeout_) link_.reset();
  if (state() != LinkState::Open) return;
  const bool isQuiet = sinceSent_ >= kSendPause || silence_ >= std::min(kSilence, timeout_ / 2);
  if (!isQuiet || sincePing_ < kPingInterval) return;
  sincePing_ = {};
  Send({.op = std::string(kPing)});
}

}  // namespace gemward::net
