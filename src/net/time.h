#pragma once

#include <chrono>

namespace gemward::net {

using Duration = std::chrono::milliseconds;
// A moment in UTC. Nothing in the network code reads a clock for its logic: callers pass the time in, and
// it never runs backwards.
using Time = std::chrono::sys_time<Duration>;

}  // namespace gemward::net
