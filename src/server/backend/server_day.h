#pragma once

#include <cstdint>

namespace gemward::server {

// One day of the server's calendar: UTC moved by the offset that the content sets. Every daily and monthly
// rule counts by it, so that a player's "today" is the same for the calendar, the shops and the missions.
struct ServerDay {
  // Days since 1970-01-01 of the moved clock; consecutive days differ by one.
  int64_t number = 0;
  int year = 0;
  // From 1.
  int month = 0;
  // From 1.
  int dayOfMonth = 0;
  int daysInMonth = 0;
  // In seconds since 1970, UTC: the day is [start, end).
  int64_t start = 0;
  int64_t end = 0;

  // 20261229 for 29 December 2026.
  int Yyyymmdd() const { return (year * 100 + month) * 100 + dayOfMonth; }
  // 202612 for December 2026: the key of the day's month.
  int Yyyymm() const { return year * 100 + month; }

  // The day that contains the moment, for a calendar whose days begin `offsetSeconds` after midnight UTC.
  static ServerDay At(int64_t seconds, int64_t offsetSeconds);
};

}  // namespace gemward::server
