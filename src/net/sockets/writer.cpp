#include "net/sockets/writer.h"

#include <sched.h>

#include <iterator>
#include <utility>

namespace gemward::net {

namespace {

// A process on one processor gains nothing from a second thread: the two would only take turns.
bool HasOneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  return sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) == 1;
}

}  // namespace

Writer::Writer(ServingLoop& loop) : loop_(loop) {
  if (!HasOneProcessor()) thread_ = std::thread([this] { Run(); });
}

Writer::~Writer() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    isStopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Writer::Add(std::shared_ptr<WriteJob> job) {
  gathered_.push_back(std::move(job));
  ++outstanding_;
}

void Writer::HandOver() {
  if (gathered_.empty()) return;
  Batch batch = std::exchange(gathered_, {});
  for (const std::shared_ptr<WriteJob>& job : batch) job->Gather();
  // A quiet loop writes for itself: meeting the thread would cost more than it saves.
  if (!thread_.joinable() || batch.size() < kLeastBatch || withThread_ >= kMaxWithThread) {
    for (const std::shared_ptr<WriteJob>& job : batch) job->Write();
    return Finish(std::move(batch));
  }
  withThread_ += batch.size();
  {
    const std::lock_guard lock(mutex_);
    std::move(batch.begin(), batch.end(), std::back_inserter(queued_));
  }
  wake_.notify_one();
}

void Writer::Finish(Batch batch) {
  // A job may add itself again as it finishes.
  outstanding_ -= batch.size();
  for (const std::shared_ptr<WriteJob>& job : batch) job->Finish();
}

void Writer::Run() {
  for (;;) {
    Batch batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return isStopping_ || !queued_.empty(); });
      if (isStopping_) return;
      batch.swap(queued_);
    }
    for (const std::shared_ptr<WriteJob>& job : batch) job->Write();
    loop_.Post([this, batch = std::move(batch)]() mutable {
      withThread_ -= batch.size();
      Finish(std::move(batch));
    });
  }
}

}  // namespace gemward::net
