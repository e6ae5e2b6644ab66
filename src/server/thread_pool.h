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
  void Work();

  // Under the mutex.
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> jobs_;
  bool isFinishing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace gemward::server
