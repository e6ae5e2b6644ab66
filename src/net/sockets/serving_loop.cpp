#include "net/sockets/serving_loop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/log.h"

namespace gemward::net {

ServingLoop::ServingLoop() {
  set_ = epoll_create1(EPOLL_CLOEXEC);
  jobsSignal_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event event{};
  // Edge-triggered, so that each signal is reported once and its count need not be read back: every write
  // reports anew, and the count, which only the writes change, cannot fill up in the life of a process.
  event.events = EPOLLIN | EPOLLET;
  event.data.u64 = kJobsWatch;
  if (set_ < 0 || jobsSignal_ < 0 || epoll_ctl(set_, EPOLL_CTL_ADD, jobsSignal_, &event) != 0) {
    if (set_ >= 0) close(set_);
    if (jobsSignal_ >= 0) close(jobsSignal_);
    throw std::runtime_error("Cannot watch sockets");
  }
}

ServingLoop::~ServingLoop() {
  close(jobsSignal_);
  close(set_);
}

uint64_t ServingLoop::Watch(int descriptor, std::weak_ptr<Ready> owner) {
  const uint64_t watch = ++lastWatch_;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  event.data.u64 = watch;
  if (epoll_ctl(set_, EPOLL_CTL_ADD, descriptor, &event) != 0) return 0;
  owners_.emplace(watch, std::move(owner));
  return watch;
}

void ServingLoop::Unwatch(uint64_t watch, int descriptor) {
  if (owners_.erase(watch) == 0) return;
  epoll_ctl(set_, EPOLL_CTL_DEL, descriptor, nullptr);
}

void ServingLoop::After(Duration delay, Job job) { timers_.emplace(Clock::now() + delay, std::move(job)); }

void ServingLoop::Post(Job job) {
  bool isFirst = false;
  {
    const std::lock_guard lock(mutex_);
    isFirst = posted_.empty();
    posted_.push_back(std::move(job));
  }
  // Jobs posted behind one that has not yet been taken are taken with it.
  const uint64_t one = 1;
  if (isFirst && write(jobsSignal_, &one, sizeof(one)) < 0 && errno != EAGAIN) {
    LogError("[ServingLoop] Cannot signal a job: {}", std::strerror(errno));
  }
}

void ServingLoop::Run(const std::function<bool()>& isDone, const Job& onPassEnd) {
  epoll_event events[kMostAtOnce];
  while (!isDone()) {
    const int count = epoll_wait(set_, events, kMostAtOnce, TimeToWait());
    if (count < 0 && errno != EINTR)
      throw std::runtime_error(std::string("Cannot wait: ") + std::strerror(errno));
    for (int index = 0; index < count; ++index) {
      // The kernel packs its events, so they are copied out rather than bound where they lie.
      const uint64_t watch = events[index].data.u64;
      const uint32_t ready = events[index].events;
      if (watch == kJobsWatch) {
        RunJobs();
        continue;
      }
      // An owner may have ended another's watch, or its own, meanwhile.
      const auto found = owners_.find(watch);
      if (found == owners_.end()) continue;
      if (const std::shared_ptr<Ready> owner = found->second.lock()) owner->OnReady(ready);
    }
    RunTimers();
    onPassEnd();
  }
}

int ServingLoop::TimeToWait() const {
  if (timers_.empty()) return -1;
  const auto left = timers_.begin()->first - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so that the loop does not wake just before the timer and wait again.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void ServingLoop::RunJobs() {
  std::vector<Job> jobs;
  {
    const std::lock_guard lock(mutex_);
    jobs.swap(posted_);
  }
  for (const Job& job : jobs) job();
}

void ServingLoop::RunTimers() {
  const Clock::time_point now = Clock::now();
  while (!timers_.empty() && timers_.begin()->first <= now) {
    const Job job = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    job();
  }
}

}  // namespace gemward::net
