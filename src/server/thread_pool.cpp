#include "server/thread_pool.h"

namespace gemward::server {

ThreadPool::ThreadPool(int threadCount) {
  for (int i = 0; i < threadCount; ++i)
    threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
}

void ThreadPool::Post(std::function<void()> job) {
  const std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  posted_.notify_one();
}

void ThreadPool::Finish() { threads_.clear(); }

void ThreadPool::Work(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (posted_.wait(lock, stop, [this] { return !jobs_.empty(); })) {
    const std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace gemward::server
