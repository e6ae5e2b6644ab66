#pragma once

// Slow to compile: for the sources of this folder only.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/role.hpp>
#include <memory>
#include <optional>
#include <utility>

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
  // For a plain stream with nothing under way: gives up the open descriptor, which is then the caller's to
  // close. Negative when there is none.
  int Release() {
    CancelDeadline();
    ErrorCode error;
    const int descriptor = socket().release(error);
    return error ? -1 : descriptor;
  }

  executor_type get_executor() { return socket().get_executor(); }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    if (tls()) return tls()->async_read_some(buffers, std::forward<Handler>(handler));
    socket().async_read_some(buffers, std::forward<Handler>(handler));
  }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    if (tls()) return tls()->async_write_some(buffers, std::forward<Handler>(handler));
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
  struct State {
    explicit State(asio::io_context& context) : socket(context), deadline(context) {}

    void Abort() {
      ErrorCode ignored;
      socket.close(ignored);
      deadline.cancel();
    }

    Socket socket;
    std::optional<Tls> tls;
    asio::steady_timer deadline;
  };

  std::shared_ptr<State> state_;
};

}  // namespace gemward::net
