#pragma once

// Slow to compile: for the sources of this folder only.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/role.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/sockets/readiness.h"
#include "net/sockets/writer.h"
#include "net/time.h"

namespace gemward::net {

namespace asio = boost::asio;
using ErrorCode = boost::system::error_code;

// A TCP socket, with or without TLS, behind one type, so that HTTP and WebSocket are compiled once. Copies
// share the socket. The lower-case members are those that Asio and Beast ask of a stream.
class Stream {
 public:
  using executor_type = asio::io_context::executor_type;
  using Socket = asio::basic_stream_socket<asio::ip::tcp, executor_type>;
  using Tls = asio::ssl::stream<Socket&>;

  // Plain when `tls` is null.
  Stream(asio::io_context& context, asio::ssl::context* tls) : state_(std::make_shared<State>(context)) {
    if (tls) state_->tls.emplace(state_->socket, *tls);
  }

  Socket& socket() { return state_->socket; }
  Tls* tls() { return state_->tls ? &*state_->tls : nullptr; }

  // From now on a plain stream's writes are made by the writer, and their handlers called on the context's
  // thread once the socket has taken their bytes. The writer must outlive what the stream writes.
  void WriteOn(Writer& writer) {
    if (!tls()) state_->writer = &writer;
  }

  // A plain stream's reader may be told when it has something to read.
  void ReadOn(Readiness& readiness) {
    if (!tls()) state_->readiness = &readiness;
  }
  Readiness* readiness() const { return state_->readiness; }

  // Fails whatever is under way.
  void Abort() { state_->Abort(); }
  // Replaces an earlier deadline.
  void AbortAfter(Duration time) {
    state_->deadline.expires_after(time);
    state_->deadline.async_wait([weak = std::weak_ptr(state_)](ErrorCode error) {
      const std::shared_ptr<State> state = weak.lock();
      if (state && !error) state->Abort();
    });
  }
  void CancelDeadline() { state_->deadline.cancel(); }

  executor_type get_executor() { return socket().get_executor(); }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    if (tls()) return tls()->async_read_some(buffers, std::forward<Handler>(handler));
    socket().async_read_some(buffers, std::forward<Handler>(handler));
  }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    if (tls()) return tls()->async_write_some(buffers, std::forward<Handler>(handler));
    if (!state_->writer) return socket().async_write_some(buffers, std::forward<Handler>(handler));
    const size_t size = asio::buffer_size(buffers);
    const size_t end = state_->queued.size() + size;
    state_->queued.resize(end);
    asio::buffer_copy(asio::buffer(state_->queued.data() + end - size, size), buffers);
    state_->Queued(size, Completion(std::forward<Handler>(handler)));
  }

  // For a stream on a writer: sends the bytes after all that was queued or written before them, in one
  // system call with whatever else this pass of the context queues for the stream. Nothing tells when they
  // have gone; a failure to send them aborts the stream.
  void Queue(std::string_view head, std::string_view body) {
    state_->queued.append(head).append(body);
    state_->Queued(0, {});
  }
  // What has been queued or written and has not yet been taken by the system.
  size_t UnsentBytes() const { return state_->queued.size() + state_->sending.size() - state_->sendingFrom; }
  bool IsOnWriter() const { return state_->writer != nullptr; }

  friend void beast_close_socket(Stream& stream) { stream.Abort(); }

  // The close frames have been exchanged by now, so TLS needs no farewell of its own.
  template <class Handler>
  friend void async_teardown(boost::beast::role_type, Stream& stream, Handler&& handler) {
    stream.Abort();
    asio::post(stream.get_executor(),
               [handler = std::forward<Handler>(handler)]() mutable { handler(ErrorCode()); });
  }

 private:
  using Completion = asio::any_completion_handler<void(ErrorCode, size_t)>;

  // What was queued up to `end`, which counts from the start of the bytes that it is queued with.
  struct Mark {
    size_t end = 0;
    size_t bytes = 0;
    Completion completion;
  };

  // The socket, and for a stream on a writer, what it has to send: the bytes queued in this pass, and those
  // that a write has taken and the socket has not, all in order. Unless the writer's thread says so, on the
  // context's thread.
  struct State : WriteJob, std::enable_shared_from_this<State> {
    explicit State(asio::io_context& context) : socket(context), deadline(context) {}

    void Abort();
    // After `bytes` were appended to `queued`; the completion, if any, is for them.
    void Queued(size_t bytes, Completion completion);

    void Gather() override;
    // On the writer's thread: as much of `sending` as the socket takes at once.
    void Write() override;
    void Finish() override;

    // Ends every completion with the error and sends nothing more.
    void Fail(ErrorCode error);

    Socket socket;
    std::optional<Tls> tls;
    asio::steady_timer deadline;
    Writer* writer = nullptr;
    Readiness* readiness = nullptr;
    // Held while the writer's thread writes, so that it never finds the descriptor closed, or reused.
    std::mutex writing;

    std::string queued;
    std::vector<Mark> queuedMarks;
    // From Gather to Finish, for the write alone. What the socket has taken lies before `sendingFrom`.
    std::string sending;
    size_t sendingFrom = 0;
    std::vector<Mark> sendingMarks;
    size_t sent = 0;
    ErrorCode result;
    // The writer has the job, or it waits for the socket to take more.
    bool isBusy = false;
    ErrorCode failure;
  };

  std::shared_ptr<State> state_;
};

}  // namespace gemward::net
