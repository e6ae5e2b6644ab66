/*
 * Finds the calendar day of a moment by taking off the offset, counting whole days from 1970, and
 * adding the offset back for the bounds in UTC.
 */
#include "server/backend/server_day.h"

#include <chrono>

namespace gemward::server {
namespace {

constexpr int64_t kSecondsPerDay = int64_t{24} * 60 * 60;

// Rounds down where plain division rounds toward zero: -1 over 86400 gives 0, and 0 > -1 lowers it
// to -1, the day before 1970. The divisor must be positive.
int64_t FloorDivide(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace

ServerDay ServerDay::At(int64_t seconds, int64_t offsetSeconds) {
  using namespace std::chrono;
  const int64_t number = FloorDivide(seconds - offsetSeconds, kSecondsPerDay);
  const year_month_day date{sys_days(days(number))};
  const year_month_day_last last{date.year(), month_day_last(date.month())};
  const int64_t start = number * kSecondsPerDay + offsetSeconds;
  return {.number = number,
          .year = static_cast<int>(date.year()),
          .month = static_cast<int>(static_cast<unsigned>(date.month())),
          .dayOfMonth = static_cast<int>(static_cast<unsigned>(date.day())),
          .daysInMonth = static_cast<int>(static_cast<unsigned>(last.day())),
          .start = start,
          .end = start + kSecondsPerDay};
}

}  // namespace gemward::server
