#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/sockets/serving_loop.h"

namespace gemward::net {

// What a socket has to send, handed to the writer at most once at a time.
class WriteJob {
 public:
  virtual ~WriteJob() = default;

  // On the loop's thread, as the pass that added the job ends: takes what the pass gave it to send.
  virtual void Gather() = 0;
  // Then on the writer's thread, or the loop's.
  virtual void Write() = 0;
  // Then on the loop's thread.
  virtual void Finish() = 0;
};

// Makes the system calls that send, for every socket of a serving loop, on a thread of its own once the loop
// is busy. On loopback the call that sends also delivers into the receiver's socket, which costs the loop's
// thread as much as the rest of its work. What one pass of the loop writes goes over in one batch, one job
// for each socket, so that the two threads meet once a pass rather than once a frame; a pass with few
// sockets to write makes the calls itself, and so does every pass of a process that has one processor.
class Writer {
 public:
  explicit Writer(ServingLoop& loop);
  // Drops what has not been written.
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The rest is for the loop's thread.

  // Written once the pass ends.
  void Add(std::shared_ptr<WriteJob> job);
  // As each pass ends.
  void HandOver();
  // No job is out.
  bool IsIdle() const { return outstanding_ == 0; }

 private:
  // When the thread falls behind by this many, as on a machine whose processors are all taken, the loop
  // writes for itself again: that holds back what it reads, rather than piling frames up here.
  static constexpr size_t kMaxWithThread = 1000;
  static constexpr size_t kLeastBatch = 16;

  using Batch = std::vector<std::shared_ptr<WriteJob>>;

  void Finish(Batch batch);
  void Run();

  ServingLoop& loop_;
  // For the loop's thread.
  Batch gathered_;
  size_t outstanding_ = 0;
  size_t withThread_ = 0;
  // Under the mutex.
  std::mutex mutex_;
  std::condition_variable wake_;
  Batch queued_;
  bool isStopping_ = false;
  // Not started on a single processor.
  std::thread thread_;
};

}  // namespace gemward::net
