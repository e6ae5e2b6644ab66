#include "server/thread_pool.h"

namespace gemward::server {

ThreadPool::ThreadPool(int threadCount) {
  for (int i = 0; i < threadCount; ++i) threads_.emplace_back([this] { Work(); });
}

void ThreadPool::Post(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  // Once the lock is free, and with no lock of the signal's own: a thread woken on the same processor would
  // otherwise take it over only to wait for a lock that the poster still holds, and hand it back.
  posted_.notify_one();
}

void ThreadPool::Finish() {
  {
    const std::lock_guard lock(mutex_);
    isFinishing_ = true;
  }
  posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void ThreadPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    posted_.wait(lock, [this] { return isFinishing_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    const std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace gemward::server
