#pragma once

#include <cstdint>
#include <string>

namespace gemward {

// The current client's time. It moves only when a frame is stepped.
class Clock {
 public:
  static Clock& Get();

  // Game time is scaled, and skips most of a very long frame; real time is neither.
  float delta() const { return delta_; }
  float realDelta() const { return realDelta_; }
  double time() const { return time_; }
  double realTime() const { return realTime_; }
  int64_t frame() const { return frame_; }

  int64_t UnixMillis() const;
  // Today in the user's time zone, in a format of strftime.
  std::string LocalDate(const char* format) const;

  void Advance(double seconds);

  float timeScale = 1;

 private:
  float delta_ = 0;
  float realDelta_ = 0;
  double time_ = 0;
  double realTime_ = 0;
  int64_t frame_ = 0;
};

inline float DeltaTime() { return Clock::Get().delta(); }

}  // namespace gemward
