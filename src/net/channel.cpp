#include "net/channel.h"

#include <algorithm>
#include <utility>

#include "base/log.h"

namespace gemward::net {
namespace {

constexpr Duration kPingInterval = std::chrono::seconds(1);

}  // namespace

Channel::Channel(std::unique_ptr<Link> link, Duration timeout) : link_(std::move(link)), timeout_(timeout) {}

LinkState Channel::state() const { return link_ ? link_->state() : LinkState::Closed; }

void Channel::Send(const Message& message) {
  if (link_) link_->Send(Encode(message));
  sinceSent_ = {};
}

std::optional<Message> Channel::Receive(Time now) {
  // A long frame of ours says nothing about the server, which was not asked meanwhile.
  const Duration elapsed = std::min(now - std::exchange(polledAt_, now).value_or(now), kPingInterval);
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
  const bool isQuiet = std::max(silence_, sinceSent_) >= kPingInterval;
  if (!isQuiet || sincePing_ < kPingInterval) return;
  sincePing_ = {};
  Send({.op = std::string(kPing)});
}

}  // namespace gemward::net
