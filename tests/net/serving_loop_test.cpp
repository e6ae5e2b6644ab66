#include "net/sockets/serving_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace gemward::net {
namespace {

using namespace std::chrono_literals;

// Another thread posts while the loop takes and runs what came before: a signal that is lost leaves jobs
// behind, and the loop waits until the time-out ends it.
TEST(ServingLoopTest, EveryJobPostedFromAnotherThreadRunsInOrder) {
  constexpr int kJobs = 20000;
  ServingLoop loop;
  std::vector<int> ran;
  bool isTimedOut = false;
  loop.After(20s, [&] { isTimedOut = true; });
  std::thread poster([&] {
    for (int job = 0; job < kJobs; ++job) {
      loop.Post([&ran, job] { ran.push_back(job); });
      if (job % 64 == 0) std::this_thread::yield();
    }
  });
  loop.Run([&] { return isTimedOut || std::ssize(ran) == kJobs; }, [] {});
  poster.join();

  ASSERT_FALSE(isTimedOut) << ran.size() << " of the jobs ran";
  for (int job = 0; job < kJobs; ++job) ASSERT_EQ(ran[job], job);
}

}  // namespace
}  // namespace gemward::net
