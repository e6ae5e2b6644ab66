#pragma once

// Slow to compile: for the sources of this folder only.

#include <sys/socket.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/role.hpp>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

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
  // thread as before. The writer must outlive what the stream writes.
  void WriteOn(Writer& writer) {
    if (!tls()) state_->writer = &writer;
  }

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
    if (state_->writer && !state_->writer->IsBusy())
      return WriteElsewhere(buffers, std::forward<Handler>(handler));
    socket().async_write_some(buffers, std::forward<Handler>(handler));
  }

  friend void beast_close_socket(Stream& stream) { stream.Abort(); }

  // The close frames have been exchanged by now, so TLS needs no farewell of its own.
  template <class Handler>
  friend void async_teardown(boost::beast::role_type, Stream& stream, Handler&& handler) {
    stream.Abort();
    asio::post(stream.get_executor(),
               [handler = std::forward<Handler>(handler)]() mutable { handler(ErrorCode()); });
  }

 private:
  struct Written {
    ErrorCode error;
    size_t bytes = 0;
    bool wouldBlock = false;
  };

  struct State {
    explicit State(asio::io_context& context) : socket(context), deadline(context) {}

    void Abort() {
      ErrorCode ignored;
      // A write under way on the writer's thread must not find the descriptor closed, or reused.
      const std::lock_guard lock(writing);
      socket.close(ignored);
      deadline.cancel();
    }

    // On the writer's thread.
    Written WriteNow(const std::string& bytes) {
      const std::lock_guard lock(writing);
      if (!socket.is_open()) return {.error = asio::error::operation_aborted};
      for (;;) {
        const ssize_t sent =
            ::send(socket.native_handle(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0) return {.bytes = static_cast<size_t>(sent)};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {.wouldBlock = true};
        return {.error = ErrorCode(errno, boost::system::system_category())};
      }
    }

    Socket socket;
    std::optional<Tls> tls;
    asio::steady_timer deadline;
    Writer* writer = nullptr;
    std::mutex writing;
  };

  // The bytes, a frame's header and body together, are copied and written when the socket takes them at
  // once; a full socket is left to the context to wait on.
  template <class Handler>
  class HandedWrite : public WriteJob {
   public:
    HandedWrite(std::shared_ptr<State> state, std::string bytes, Handler handler)
        : state_(std::move(state)), bytes_(std::move(bytes)), handler_(std::move(handler)) {}

    void Write() override { written_ = state_->WriteNow(bytes_); }

    void Finish() override {
      if (!written_.wouldBlock) return std::move(handler_)(written_.error, written_.bytes);
      auto kept = std::make_unique<std::string>(std::move(bytes_));
      const asio::const_buffer pending = asio::buffer(*kept);
      state_->socket.async_write_some(
          pending, [state = state_, kept = std::move(kept), handler = std::move(handler_)](
                       ErrorCode error, size_t sent) mutable { std::move(handler)(error, sent); });
    }

   private:
    std::shared_ptr<State> state_;
    std::string bytes_;
    Handler handler_;
    Written written_;
  };

  template <class Buffers, class Handler>
  void WriteElsewhere(const Buffers& buffers, Handler&& handler) {
    std::string bytes(asio::buffer_size(buffers), '\0');
    asio::buffer_copy(asio::buffer(bytes), buffers);
    state_->writer->Add(std::make_unique<HandedWrite<std::decay_t<Handler>>>(state_, std::move(bytes),
                                                                             std::forward<Handler>(handler)));
  }

  std::shared_ptr<State> state_;
};

}  // namespace gemward::net
