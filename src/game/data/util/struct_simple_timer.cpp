/*
 * Counts time up to a duration while in the Play state, then stops and calls back.
 */
#include "game/data/util/struct_simple_timer.h"

namespace gemward {

// The elapsed time is not cleared: a timer that ran out at 3 and is given 5 plays for 2 more.
void StructSimpleTimer::SetTimeAndPlay(float seconds, Callback endCallback) {
  duration = seconds;
  endCallback_ = std::move(endCallback);
  Play();
}

void StructSimpleTimer::SetPause(bool pause) {
  if (currState_ != State::Stop) currState_ = pause ? State::Pause : State::Play;
}

void StructSimpleTimer::Update(float deltaSeconds) {
  if (currState_ != State::Play) return;
  currTime_ += deltaSeconds;
  if (currTime_ >= duration) Stop(true);
}

void StructSimpleTimer::Stop(bool triggerCallback) {
  if (currState_ == State::Stop) return;
  // Stopped before the callback runs, so the copy it receives reads as finished.
  currState_ = State::Stop;
  currTime_ = duration;
  // A copy, since the callback may reset this timer.
  if (const Callback callback = endCallback_; triggerCallback && callback) callback(*this);
}

}  // namespace gemward
