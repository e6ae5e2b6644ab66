#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/message.h"
#include "net/time.h"

namespace gemward {

// Raised events on their way out. A client raises one every frame, and a message for each would cost the
// server three times as much.
class EventBatch {
 public:
  void Add(uint8_t code, const std::optional<std::string>& content, net::Time now);

  bool IsEmpty() const { return events_.empty(); }
  bool IsFull() const;
  // An event that follows the one before it after a gap of the gather time is due at once.
  bool IsDue(net::Time now) const { return now >= dueAt_; }
  net::Message Take();

 private:
  JsonArray events_;
  size_t bytes_ = 0;
  net::Time dueAt_;
  std::optional<net::Time> raisedAt_;
};

}  // namespace gemward
