#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "net/time.h"

namespace gemward::net {

// What a watched socket's owner does once the socket can be read, or written, or has failed.
class Ready {
 public:
  virtual ~Ready() = default;
  // On the loop's thread, with the epoll events. For reading, it must read until the socket is empty or a
  // read takes less than it asked for: it is told again only of what arrives after that.
  virtual void OnReady(uint32_t events) = 0;
};

// The serving thread's loop: one wait for every socket that it watches, for the jobs that other threads hand
// it and for its timers, so that a pass over what is ready costs a single system call beside the reads and
// writes themselves.
class ServingLoop {
 public:
  using Job = std::function<void()>;

  // Throws when the system gives it no epoll set.
  ServingLoop();
  ~ServingLoop();
  ServingLoop(const ServingLoop&) = delete;
  ServingLoop& operator=(const ServingLoop&) = delete;

  // The rest is for the loop's thread, but for Post.

  // Watches for reading and writing, edge-triggered. Gives the watch's number, or 0 when it cannot.
  uint64_t Watch(int descriptor, std::weak_ptr<Ready> owner);
  // Before the socket is closed.
  void Unwatch(uint64_t watch, int descriptor);
  // Runs the job on a later pass once the delay is over.
  void After(Duration delay, Job job);
  // For any thread: runs the job on the loop's next pass, in the order posted.
  void Post(Job job);

  // Passes until `isDone` holds after one; `onPassEnd` after each.
  void Run(const std::function<bool()>& isDone, const Job& onPassEnd);

 private:
  using Clock = std::chrono::steady_clock;

  static constexpr int kMostAtOnce = 256;
  // The watch number of the posted jobs' own descriptor.
  static constexpr uint64_t kJobsWatch = 0;

  int TimeToWait() const;
  void RunJobs();
  void RunTimers();

  int set_ = -1;
  int jobsSignal_ = -1;
  std::unordered_map<uint64_t, std::weak_ptr<Ready>> owners_;
  uint64_t lastWatch_ = kJobsWatch;
  std::multimap<Clock::time_point, Job> timers_;
  // Under the mutex.
  std::mutex mutex_;
  std::vector<Job> posted_;
};

}  // namespace gemward::net
