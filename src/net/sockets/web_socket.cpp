#include "net/sockets/web_socket.h"

#include <sys/socket.h>

#include <array>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <span>
#include <string_view>
#include <vector>

#include "net/frames.h"
#include "net/message.h"

namespace gemward::net {
namespace {

namespace beast = boost::beast;

constexpr Duration kCloseTime = std::chrono::seconds(2);
// A server's frames, such as a long room list, may be larger than those it accepts.
constexpr size_t kMaxServerFrameBytes = 16 * kMaxFrameBytes;
constexpr size_t kMaxUnsentBytes = 2 * kMaxServerFrameBytes;
constexpr size_t kIdleBufferBytes = 4096;
// What a server reads from a client at once, into a buffer that its connections share.
constexpr size_t kReadBytes = size_t{64} * 1024;
// The close frame's payload: the code for a normal end.
constexpr std::string_view kNormalClosure("\x03\xe8", 2);

class BeastWebSocket : public WebSocket,
                       public Readable,
                       public std::enable_shared_from_this<BeastWebSocket> {
 public:
  BeastWebSocket(Stream stream, size_t maxFrameBytes, Callbacks callbacks)
      : socket_(std::move(stream)), callbacks_(std::move(callbacks)), frames_(maxFrameBytes) {
    ErrorCode ignored;
    Transport().socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    socket_.read_message_max(maxFrameBytes);
    socket_.auto_fragment(false);
  }

  void StartAsServer(const HttpRequest& upgrade) {
    // A server's frames are not masked, so they are simple enough to frame here, and to send together; and
    // it reads its clients' frames itself, as many at once as have arrived, with one system call for each
    // time that the socket has something to read. Beast keeps the handshake, and the rest over TLS.
    queuesFrames_ = Transport().IsOnWriter() && Transport().readiness();
    socket_.async_accept(upgrade, Then(&BeastWebSocket::OnHandshake));
  }

  void StartAsClient(std::string_view host, std::string_view path) {
    socket_.async_handshake(host, path, Then(&BeastWebSocket::OnHandshake));
  }

  void Send(std::string frame) override {
    if (isClosing_) return;
    if (unsentBytes_ + Transport().UnsentBytes() + frame.size() > kMaxUnsentBytes) return Transport().Abort();
    if (queuesFrames_ && isWritable_) return QueueFrame(frame);
    unsentBytes_ += frame.size();
    unsent_.push_back(std::move(frame));
    WriteNext();
  }

  void Close() override {
    if (std::exchange(isClosing_, true)) return;
    Transport().AbortAfter(kCloseTime);
    WriteNext();
  }

 private:
  // One handler type for every operation keeps the instantiations few.
  struct Continuation {
    void operator()(ErrorCode error, size_t = 0) const { error ? self->End() : ((*self).*next)(); }

    std::shared_ptr<BeastWebSocket> self;
    void (BeastWebSocket::*next)();
  };

  Continuation Then(void (BeastWebSocket::*next)()) { return {shared_from_this(), next}; }
  Stream& Transport() { return socket_.next_layer(); }

  void OnHandshake() {
    if (!isClosing_) Transport().CancelDeadline();
    isWritable_ = true;
    WriteNext();
    if (!queuesFrames_) {
      Read();
      return callbacks_.onOpen();
    }
    callbacks_.onOpen();
    if (hasEnded_) return;
    WatchForClosing();
    watch_ = Transport().readiness()->Watch(Transport().socket().native_handle(), weak_from_this());
    if (watch_ == 0) return End();
    // What arrived during the handshake was announced before anyone waited for it.
    OnReadable();
  }

  // Reads are made when there is something to read, but it takes an operation of Asio's to learn that the
  // socket has been closed here, or has failed. This one waits for urgent data, which a client never sends.
  void WatchForClosing() {
    Transport().socket().async_receive(asio::buffer(&urgent_, 1), asio::socket_base::message_out_of_band,
                                       [self = shared_from_this()](ErrorCode, size_t) { self->End(); });
  }

  // Reads until a read takes less than it could, which leaves the socket empty. Most reads go into one
  // buffer of the thread's; only the start of a frame that has yet to arrive whole is kept.
  void OnReadable() override {
    static thread_local std::string scratch(kReadBytes, '\0');
    for (bool mayHaveMore = true; mayHaveMore && !hasEnded_;) {
      const bool isPartial = !partial_.empty();
      const size_t kept = partial_.size();
      if (isPartial) partial_.resize(kept + kReadBytes);
      char* into = isPartial ? partial_.data() + kept : scratch.data();
      const ssize_t count = ::recv(Transport().socket().native_handle(), into, kReadBytes, MSG_DONTWAIT);
      if (count < 0 && errno == EINTR) continue;
      if (isPartial) partial_.resize(kept + std::max<ssize_t>(count, 0));
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (count <= 0) return End();

      const auto received = static_cast<size_t>(count);
      mayHaveMore = received == kReadBytes;
      std::span<char> unread =
          isPartial ? std::span<char>(partial_) : std::span<char>(scratch.data(), received);
      if (!TakeFrames(unread)) return End();
      if (hasEnded_) return;
      if (isPartial) {
        partial_.erase(0, partial_.size() - unread.size());
      } else {
        partial_.assign(unread.data(), unread.size());
      }
      if (partial_.empty() && partial_.capacity() > kIdleBufferBytes) partial_.shrink_to_fit();
    }
  }

  // False when the peer breaks the protocol.
  bool TakeFrames(std::span<char>& bytes) {
    FrameReader::Frame frame;
    for (;;) {
      switch (frames_.Next(bytes, frame)) {
        case FrameReader::Result::NeedMore: return true;
        case FrameReader::Result::Broken: return false;
        case FrameReader::Result::Frame: break;
      }
      if (hasEnded_) return true;
      switch (frame.kind) {
        case FrameKind::Message:
          // Nothing more is for the server once it has said goodbye.
          if (!isClosing_) callbacks_.onFrame(frame.payload);
          break;
        case FrameKind::Ping: QueueFrame(frame.payload, FrameKind::Pong); break;
        case FrameKind::Pong: break;
        case FrameKind::Close:
          // The answer to ours: the peer has had all that we sent.
          if (isCloseSent_) {
            End();
            return true;
          }
          // Theirs: the server ends the connection once its answer, behind all else, has gone.
          isClosing_ = isCloseSent_ = true;
          Transport().AbortAfter(kCloseTime);
          AnswerClose(frame.payload.substr(0, 2));
          break;
      }
    }
  }

  void Read() { socket_.async_read(received_, Then(&BeastWebSocket::OnRead)); }

  void OnRead() {
    if (hasEnded_) return;
    callbacks_.onFrame({static_cast<const char*>(received_.data().data()), received_.size()});
    received_.clear();
    if (received_.capacity() > kIdleBufferBytes) received_.shrink_to_fit();
    Read();
  }

  void AnswerClose(std::string_view code) {
    std::array<char, kLongestFrameHead> head{};
    auto answer =
        std::make_shared<std::string>(head.data(), WriteFrameHead(FrameKind::Close, code.size(), head));
    answer->append(code);
    Transport().async_write_some(asio::buffer(*answer),
                                 [self = shared_from_this(), answer](ErrorCode, size_t) { self->End(); });
  }

  // A whole frame, unmasked.
  void QueueFrame(std::string_view payload, FrameKind kind = FrameKind::Message) {
    std::array<char, kLongestFrameHead> head{};
    const size_t headSize = WriteFrameHead(kind, payload.size(), head);
    Transport().Queue({head.data(), headSize}, payload);
  }

  void WriteNext() {
    if (!isWritable_ || hasEnded_) return;
    if (queuesFrames_) {
      for (const std::string& frame : unsent_) QueueFrame(frame);
      unsent_.clear();
      unsentBytes_ = 0;
      if (isClosing_ && !std::exchange(isCloseSent_, true)) QueueFrame(kNormalClosure, FrameKind::Close);
      return;
    }
    if (unsent_.empty() && !isClosing_) return;
    isWritable_ = false;
    if (unsent_.empty())
      return socket_.async_close(beast::websocket::close_code::normal, Then(&BeastWebSocket::End));
    socket_.async_write(asio::buffer(unsent_.front()), Then(&BeastWebSocket::OnWritten));
  }

  void OnWritten() {
    unsentBytes_ -= unsent_.front().size();
    unsent_.pop_front();
    isWritable_ = true;
    WriteNext();
  }

  void End() {
    if (std::exchange(hasEnded_, true)) return;
    isClosing_ = true;
    if (watch_ != 0) Transport().readiness()->Unwatch(watch_, Transport().socket().native_handle());
    Transport().Abort();
    std::exchange(callbacks_, {}).onClose();
  }

  beast::websocket::stream<Stream, /*deflateSupported=*/false> socket_;
  Callbacks callbacks_;
  beast::flat_buffer received_;
  FrameReader frames_;
  // For a server's reads.
  std::string partial_;
  uint64_t watch_ = 0;
  char urgent_ = 0;
  bool isCloseSent_ = false;
  std::deque<std::string> unsent_;
  size_t unsentBytes_ = 0;
  bool queuesFrames_ = false;
  bool isWritable_ = false;
  bool isClosing_ = false;
  bool hasEnded_ = false;
};

}  // namespace

bool WebSocket::IsUpgrade(const HttpRequest& request) { return beast::websocket::is_upgrade(request); }

std::shared_ptr<WebSocket> WebSocket::Accept(Stream stream, const HttpRequest& upgrade, Callbacks callbacks) {
  auto socket = std::make_shared<BeastWebSocket>(std::move(stream), kMaxFrameBytes, std::move(callbacks));
  socket->StartAsServer(upgrade);
  return socket;
}

std::shared_ptr<WebSocket> WebSocket::Connect(Stream stream, std::string_view host, std::string_view path,
                                              Callbacks callbacks) {
  auto socket =
      std::make_shared<BeastWebSocket>(std::move(stream), kMaxServerFrameBytes, std::move(callbacks));
  socket->StartAsClient(host, path);
  return socket;
}

}  // namespace gemward::net
