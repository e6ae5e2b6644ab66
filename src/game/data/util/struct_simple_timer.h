#pragma once

#include <functional>

namespace gemward {

// A countdown that its owner advances.
class StructSimpleTimer {
 public:
  enum class State { Stop, Play, Pause };
  using Callback = std::function<void(StructSimpleTimer)>;

  explicit StructSimpleTimer(float duration = 0, Callback endCallback = {})
      : duration(duration), endCallback_(std::move(endCallback)) {}

  void Reset() { *this = StructSimpleTimer(); }
  // Keeps the time that has run.
  void SetTimeAndPlay(float seconds, Callback endCallback);
  void Play() { currState_ = State::Play; }
  void SetPause(bool pause);
  void Update(float deltaSeconds);
  // These do not call back for a timer that is already stopped.
  void Stop(bool triggerCallback);

  State currState() const { return currState_; }
  float currTime() const { return currTime_; }
  float GetRemainingTime() const { return duration > currTime_ ? duration - currTime_ : 0; }

  float duration;

 private:
  State currState_ = State::Stop;
  float currTime_ = 0;
  Callback endCallback_;
};

}  // namespace gemward
