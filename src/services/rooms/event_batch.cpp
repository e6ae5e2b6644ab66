#include "services/rooms/event_batch.h"

#include <utility>

#include "net/rooms/protocol.h"

namespace gemward {
namespace {

// Gathers two or three events at 60 frames a second. Events further apart than this gain nothing from
// waiting, and go at once.
constexpr net::Duration kGatherTime{37};
constexpr size_t kFullBytes = net::kMaxFrameBytes / 8;
constexpr size_t kBytesAroundAnEvent = 8;

}  // namespace

void EventBatch::Add(uint8_t code, const std::optional<std::string>& content, net::Time now) {
  // Events that follow each other closely wait for the next few; one after a gap goes at once.
  const bool followsAnother = raisedAt_ && now - *raisedAt_ < kGatherTime;
  raisedAt_ = now;
  if (IsEmpty()) dueAt_ = followsAnother ? now + kGatherTime : now;
  JsonArray event;
  event.push_back(static_cast<int>(code));
  if (content) event.emplace_back(*content);
  events_.push_back(std::move(event));
  bytes_ += kBytesAroundAnEvent + (content ? content->size() : 0);
}

bool EventBatch::IsFull() const { return bytes_ >= kFullBytes; }

net::Message EventBatch::Take() {
  bytes_ = 0;
  return {.op = net::room_op::kEvents, .body = std::exchange(events_, {})};
}

}  // namespace gemward
