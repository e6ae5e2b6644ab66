#include "services/rooms/event_batch.h"

#include <utility>

#include "net/rooms/protocol.h"

namespace gemward {
namespace {

// Gathers three events at 60 frames a second.
constexpr net::Duration kGatherTime{37};
constexpr net::Duration kQuietSpell{100};
constexpr size_t kFullBytes = net::kMaxFrameBytes / 8;
constexpr size_t kBytesAroundAnEvent = 8;

}  // namespace

void EventBatch::Add(uint8_t code, const std::optional<std::string>& content, net::Time now) {
  const bool followsAnother = takenAt_ && now - *takenAt_ < kQuietSpell;
  if (IsEmpty()) dueAt_ = followsAnother ? now + kGatherTime : now;
  JsonArray event;
  event.push_back(static_cast<int>(code));
  if (content) event.emplace_back(*content);
  events_.push_back(std::move(event));
  bytes_ += kBytesAroundAnEvent + (content ? content->size() : 0);
}

bool EventBatch::IsFull() const { return bytes_ >= kFullBytes; }

net::Message EventBatch::Take(net::Time now) {
  takenAt_ = now;
  bytes_ = 0;
  return {.op = net::room_op::kEvents, .body = std::exchange(events_, {})};
}

}  // namespace gemward
