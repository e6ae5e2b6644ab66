/*
 * Advances scaled game time and unscaled real time together, once per stepped frame, and derives
 * dates from the real one.
 */
#include "engine/core/clock.h"

#include <ctime>

#include "engine/core/app.h"

namespace gemward {
namespace {

constexpr double kLongestFrameSeconds = 1.0 / 3;
const PerApp<Clock> current;

}  // namespace

Clock& Clock::Get() { return *current; }

int64_t Clock::UnixMillis() const {
  return App::Get().options().unixMillis + static_cast<int64_t>(realTime_ * 1000);
}

std::string Clock::LocalDate(const char* format) const {
  const std::time_t now = UnixMillis() / 1000;
  std::tm local{};
  char text[128];
  // strftime returns 0 when the result does not fit, which gives an empty string.
  return {text, std::strftime(text, sizeof text, format, localtime_r(&now, &local))};
}

void Clock::Advance(double seconds) {
  // The cap comes before the scale: 2 seconds at a timeScale of 0.5 add 1/6 to time_ but 2 to
  // realTime_.
  const double scaled = std::min(seconds, kLongestFrameSeconds) * timeScale;
  delta_ = static_cast<float>(scaled);
  realDelta_ = static_cast<float>(seconds);
  time_ += scaled;
  realTime_ += seconds;
  ++frame_;
}

}  // namespace gemward
