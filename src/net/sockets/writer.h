#pragma once

// Slow to compile: for the sources of this folder only.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gemward::net {

namespace asio = boost::asio;

// A write that a stream hands to the writer.
class WriteJob {
 public:
  virtual ~WriteJob() = default;

  // On the writer's thread.
  virtual void Write() = 0;
  // Then on the context's thread.
  virtual void Finish() = 0;
};

// Makes the system calls that send, for every stream of a context, on a thread of its own once the context
// is busy. On loopback the call that sends also delivers into the receiver's socket, which costs the
// context's thread as much as the rest of its work. What one pass of the context writes goes over in one
// batch, so that the two threads meet once a pass rather than once a frame; a pass with few writes makes
// them itself.
class Writer {
 public:
  explicit Writer(asio::io_context& context);
  // Drops what has not been written.
  ~Writer();

  // For the context's thread.
  void Add(std::unique_ptr<WriteJob> job);
  // When its thread falls behind, as on a machine whose processors are all taken, the context writes for
  // itself again: that holds back what it reads, rather than piling frames up here.
  bool IsBusy() const { return outstanding_ >= kMaxOutstanding; }

 private:
  static constexpr size_t kMaxOutstanding = 1000;
  static constexpr size_t kLeastBatch = 16;

  using Batch = std::vector<std::unique_ptr<WriteJob>>;

  void HandOver();
  void Finish(Batch batch);
  void Run();

  asio::io_context& context_;
  // For the context's thread. While jobs are out, the context does not run dry.
  Batch gathered_;
  bool isHandOverDue_ = false;
  size_t outstanding_ = 0;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  // Under the mutex.
  std::mutex mutex_;
  std::condition_variable wake_;
  Batch queued_;
  bool isStopping_ = false;
  std::thread thread_;
};

}  // namespace gemward::net
