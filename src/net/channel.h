#pragma once

#include <memory>
#include <optional>

#include "net/link.h"
#include "net/message.h"
#include "net/time.h"

namespace gemward::net {

// Messages over a link, with the pings that show each side that the other is still there.
class Channel {
 public:
  // It closes when nothing has arrived for `timeout`, which also bounds the time to connect.
  Channel(std::unique_ptr<Link> link, Duration timeout);

  LinkState state() const;
  bool untrusted() const { return link_ && link_->untrusted(); }
  void Send(const Message& message);
  // Call it until it is empty, once a frame, and then look at the state.
  std::optional<Message> Receive(Time now);

 private:
  void KeepAlive();

  std::unique_ptr<Link> link_;
  Duration timeout_;
  std::optional<Time> polledAt_;
  Duration silence_{};
  Duration sincePing_{};
  Duration sinceSent_{};
};

}  // namespace gemward::net
