/*
 * Runs a WebSocket over Beast with one read and one write under way at a time. Frames wait in
 * unsent_: WriteNext starts the front one, and OnWritten drops it and calls WriteNext again, while
 * Read and OnRead form a loop of their own. Failed operations pass through Fail to End, which
 * calls onClose once. Each handler holds a shared pointer to the socket, so it lives as long as an
 * operation is pending.
 */
#include "net/sockets/web_socket.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

namespace gemward::net {
namespace {

namespace beast = boost::beast;

constexpr size_t kIdleBufferBytes = 4096;

using BeastStream = beast::websocket::stream<Stream, /*deflateSupported=*/false>;

// A client's WebSocket, or a server's over TLS, by Beast's reads and writes.
class BeastWebSocket : public WebSocket, public std::enable_shared_from_this<BeastWebSocket> {
 public:
  BeastWebSocket(Stream stream, size_t maxFrameBytes, Callbacks callbacks)
      : socket_(std::move(stream)), callbacks_(std::move(callbacks)) {
    ErrorCode ignored;
    Transport().socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    socket_.read_message_max(maxFrameBytes);
    // Sends each message as one frame instead of splitting it to fit Beast's write buffer.
    socket_.auto_fragment(false);
  }

  // Apart from the constructor, because Then calls shared_from_this, which needs a shared pointer
  // to own the object already.
  void StartAsServer(const HttpRequest& upgrade) {
    socket_.async_accept(upgrade, Then(&BeastWebSocket::OnHandshake));
  }

  void StartAsClient(std::string_view host, std::string_view path) {
    socket_.async_handshake(host, path, Then(&BeastWebSocket::OnHandshake));
  }

  void Send(std::string frame) override { Queue({.own = std::move(frame)}); }

  // Written from where it lies, however many sockets it goes to.
  void SendShared(SharedFrame frame) override { Queue({.shared = std::move(frame)}); }

  // Frames queued before go out first, and one deadline covers them and the peer's answer. A
  // second call does not extend it.
  void Close() override {
    if (std::exchange(isClosing_, true)) return;
    Transport().AbortAfter(kCloseTime);
    WriteNext();
  }

 private:
  // One handler type for every operation keeps the instantiations few.
  struct Continuation {
    // Handshakes and closes report an error alone, reads and writes a byte count too; the default
    // argument lets one type serve both.
    void operator()(ErrorCode error, size_t = 0) const { error ? self->Fail(error) : ((*self).*next)(); }

    std::shared_ptr<BeastWebSocket> self;
    void (BeastWebSocket::*next)();
  };

  // A frame of the socket's own, or one shared with other sockets.
  struct Unsent {
    std::string own;
    SharedFrame shared;

    std::string_view Bytes() const { return shared ? *shared : own; }
  };

  Continuation Then(void (BeastWebSocket::*next)()) { return {shared_from_this(), next}; }

  void Queue(Unsent frame) {
    if (isClosing_) return;
    const size_t bytes = frame.Bytes().size();
    // The frame being written counts in full until it is done. With 7 MiB waiting, a frame of 1
    // MiB still fits, and one byte more cuts the peer off.
    if (unsentBytes_ + bytes > kMaxUnsentBytes) {
      // The operations under way fail, and end it.
      why_ = kUnreadPastTheBound;
      return Transport().Abort();
    }
    unsentBytes_ += bytes;
    unsent_.push_back(std::move(frame));
    WriteNext();
  }
  Stream& Transport() { return socket_.next_layer(); }

  void OnHandshake() {
    // A deadline that Close set during the handshake must stay, or the close would have no limit.
    if (!isClosing_) Transport().CancelDeadline();
    isWritable_ = true;
    WriteNext();
    Read();
    callbacks_.onOpen();
  }

  void Read() { socket_.async_read(received_, Then(&BeastWebSocket::OnRead)); }

  void OnRead() {
    // A failed write may have ended the socket while this read's completion was on its way. The
    // callbacks are gone by then, and calling an empty one would throw.
    if (hasEnded_) return;
    // The view holds only during the call, as the buffer is cleared right after.
    callbacks_.onFrame({static_cast<const char*>(received_.data().data()), received_.size()});
    received_.clear();
    if (received_.capacity() > kIdleBufferBytes) received_.shrink_to_fit();
    Read();
  }

  void WriteNext() {
    if (!isWritable_ || hasEnded_) return;
    if (unsent_.empty() && !isClosing_) return;
    // Beast allows one write at a time. After the close has started this stays false, so nothing
    // is written behind it.
    isWritable_ = false;
    if (unsent_.empty())
      return socket_.async_close(beast::websocket::close_code::normal, Then(&BeastWebSocket::End));
    // Beast reads these bytes until the write ends. The frame stays at the front until OnWritten,
    // and push_back on a deque moves no element, so even a short string stored inside its object
    // keeps its place.
    const std::string_view bytes = unsent_.front().Bytes();
    socket_.async_write(asio::buffer(bytes.data(), bytes.size()), Then(&BeastWebSocket::OnWritten));
  }

  void OnWritten() {
    unsentBytes_ -= unsent_.front().Bytes().size();
    unsent_.pop_front();
    isWritable_ = true;
    WriteNext();
  }

  // A reason already set by Queue wins, since the abort it made arrives here as a mere aborted
  // operation. Errors not named below leave the reason empty, which means that the other end went.
  void Fail(ErrorCode error) {
    namespace websocket = beast::websocket;
    if (why_.empty()) {
      if (error == websocket::condition::protocol_violation || error == websocket::error::message_too_big) {
        why_ = kBrokenFrame;
      } else if (isClosing_ && error == asio::error::operation_aborted) {
        // Only the close's deadline aborts a socket that is closing.
        why_ = kCloseUnanswered;
      }
    }
    End();
  }

  // A read and a write can both fail after one abort; the first to arrive counts. The callbacks
  // are taken out so that what they hold is released once onClose returns, even a pointer back to
  // this socket.
  void End() {
    if (std::exchange(hasEnded_, true)) return;
    isClosing_ = true;
    Transport().Abort();
    std::exchange(callbacks_, {}).onClose(why_);
  }

  BeastStream socket_;
  Callbacks callbacks_;
  beast::flat_buffer received_;
  std::deque<Unsent> unsent_;
  size_t unsentBytes_ = 0;
  // True when the handshake is done and neither a write nor the close is under way.
  bool isWritable_ = false;
  bool isClosing_ = false;
  bool hasEnded_ = false;
  std::string_view why_;
};

}  // namespace

bool WebSocket::IsUpgrade(const HttpRequest& request) { return beast::websocket::is_upgrade(request); }

// The handler keeps the Beast stream alive until the answer is out. Its end leaves the connection
// open, as the caller's copy of the stream shares the socket.
void WebSocket::AnswerUpgrade(Stream stream, const HttpRequest& upgrade, std::function<void(bool)> done) {
  auto socket = std::make_shared<BeastStream>(std::move(stream));
  socket->async_accept(upgrade, [socket, done = std::move(done)](ErrorCode error) { done(!error); });
}

std::shared_ptr<WebSocket> WebSocket::Accept(Stream stream, const HttpRequest& upgrade, Callbacks callbacks) {
  auto socket = std::make_shared<BeastWebSocket>(std::move(stream), kMaxFrameBytes, std::move(callbacks));
  socket->StartAsServer(upgrade);
  return socket;
}

// Takes larger frames than Accept does: kMaxUnsentBytes is 8 MiB, which makes the limit 4 MiB here
// and 256 KiB there.
std::shared_ptr<WebSocket> WebSocket::Connect(Stream stream, std::string_view host, std::string_view path,
                                              Callbacks callbacks) {
  auto socket =
      std::make_shared<BeastWebSocket>(std::move(stream), kMaxServerFrameBytes, std::move(callbacks));
  socket->StartAsClient(host, path);
  return socket;
}

}  // namespace gemward::net
