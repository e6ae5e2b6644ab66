#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gemward::server {

// Threads that take jobs in the order posted.
class ThreadPool {
 public:
  explicit ThreadPool(int threadCount);
  ~ThreadPool() { Finish(); }

  void Post(std::function<void()> job);
  // Runs the jobs that wait and ends the threads. Jobs posted afterwards never run.
  void Finish();

 private:
  void Work(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any posted_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::jthread> threads_;
};

}  // namespace gemward::server
