#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace gemward {

// Looks at the condition again and again, a pause apart, until it holds: for a test that waits for something
// that another process or thread does. False once the patience, which only a fault should use up, is out.
inline bool Await(const std::function<bool()>& condition,
                  std::chrono::steady_clock::duration patience = std::chrono::seconds(60),
                  std::chrono::steady_clock::duration pause = std::chrono::milliseconds(5)) {
  for (const auto deadline = std::chrono::steady_clock::now() + patience;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace gemward
