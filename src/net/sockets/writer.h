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

// What a stream has to send, handed to the writer at most once at a time.
class WriteJob {
 public:
  virtual ~WriteJob() = default;

  // On the context's thread, once the pass that added the job has done its work: takes what the pass gave
  // it to send.
  virtual void Gather() = 0;
  // Then on the writer's thread, or the context's.
  virtual void Write() = 0;
  // Then on the context's thread.
  virtual void Finish() = 0;
};

// Makes the system calls that send, for every stream of a context, on a thread of its own once the context
// is busy. On loopback the call that sends also delivers into the receiver's socket, which costs the
// context's thread as much as the rest of its work. What one pass of the context writes goes over in one
// batch, one job for each stream, so that the two threads meet once a pass rather than once a frame; a
// pass with few streams to write makes the calls itself, and so does every pass of a process that has one
// processor.
class Writer {
 public:
  explicit Writer(asio::io_context& context);
  // Drops what has not been written.
  ~Writer();

  // For the context's thread.
  void Add(std::shared_ptr<WriteJob> job);
  // While held, what is added waits for the release rather than for a turn of the context of its own: a pass
  // over the sockets that have something to read then hands over its writes as it ends, and the context
  // goes straight back to waiting rather than first looking for more to do.
  class Held {
   public:
    explicit Held(Writer& writer) : writer_(writer) { ++writer_.holds_; }
    ~Held() { writer_.Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    Writer& writer_;
  };

 private:
  // When the thread falls behind by this many, as on a machine whose processors are all taken, the context
  // writes for itself again: that holds back what it reads, rather than piling frames up here.
  static constexpr size_t kMaxWithThread = 1000;
  static constexpr size_t kLeastBatch = 16;

  using Batch = std::vector<std::shared_ptr<WriteJob>>;

  void Release();
  void HandOver();
  void Finish(Batch batch);
  void Run();

  asio::io_context& context_;
  // For the context's thread. While jobs are out, the context does not run dry.
  Batch gathered_;
  bool isHandOverDue_ = false;
  int holds_ = 0;
  size_t outstanding_ = 0;
  size_t withThread_ = 0;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  // Under the mutex.
  std::mutex mutex_;
  std::condition_variable wake_;
  Batch queued_;
  bool isStopping_ = false;
  // Not started on a single processor.
  std::thread thread_;
};

}  // namespace gemward::net
