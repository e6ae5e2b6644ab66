/*
 * Steps an advert through its states: Load, Show and Close only request a change, and Poll carries
 * it on and makes the callbacks.
 */
#include "services/platform/rewarded_advert.h"

#include <algorithm>

namespace gemward {

void RewardedAdvert::Poll(net::Time now) {
  if (state_ == State::Loading) {
    state_ = State::Loaded;
  } else if (state_ == State::Showing) {
    // Show knows no time, so the first Poll after it starts the clock: at 100 s, the end is 105 s.
    if (!endsAt_) endsAt_ = now + kLength;
    left_ = std::max(*endsAt_ - now, net::Duration::zero());
  } else if (state_ == State::Closing) {
    // Set before the callbacks, so that either can call Load again.
    state_ = State::Empty;
    // Uses the time left at the last Poll while showing; 0.2 s rounds up to 1 and earns nothing.
    if (SecondsLeft() == 0 && onEarnedReward) onEarnedReward();
    if (onClosed) onClosed();
  }
}

void RewardedAdvert::Load() {
  if (state_ == State::Empty) state_ = State::Loading;
}

void RewardedAdvert::Show() {
  if (!IsLoaded()) return;
  state_ = State::Showing;
  endsAt_.reset();
  left_ = kLength;
}

void RewardedAdvert::Close() {
  if (state_ == State::Showing) state_ = State::Closing;
}

int RewardedAdvert::SecondsLeft() const {
  return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left_).count());
}

}  // namespace gemward
