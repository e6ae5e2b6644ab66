#include "server/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace gemward::server {
namespace {

using namespace std::chrono_literals;

// Finishing runs what waits, in order, and what those jobs post meanwhile; nothing posted afterwards runs.
TEST(ThreadPoolTest, FinishRunsTheJobsThatWaitAndNoLaterOnes) {
  ThreadPool pool(1);
  std::vector<int> ran;
  std::atomic<bool> isHeld = true;
  pool.Post([&] {
    while (isHeld) std::this_thread::yield();
  });
  for (int job = 0; job < 100; ++job) pool.Post([&, job] { ran.push_back(job); });
  pool.Post([&] { pool.Post([&] { ran.push_back(100); }); });
  std::thread finisher([&] { pool.Finish(); });
  // Most likely the finish has begun by now, with every job but the first still waiting.
  std::this_thread::sleep_for(50ms);
  isHeld = false;
  finisher.join();
  pool.Post([&] { ran.push_back(-1); });
  pool.Finish();

  ASSERT_EQ(ran.size(), 101u);
  for (int job = 0; job <= 100; ++job) EXPECT_EQ(ran[job], job);
}

}  // namespace
}  // namespace gemward::server
