#include "net/sockets/served_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <utility>

#include "net/frames.h"
#include "net/message.h"

namespace gemward::net {
namespace {

// The buffer of a frame that has yet to arrive whole keeps no more than this once it is empty.
constexpr size_t kIdleBufferBytes = 4096;
// What is read at once, into a buffer that the thread's sockets share.
constexpr size_t kReadBytes = size_t{64} * 1024;
// The close frame's payload: the code for a normal end.
constexpr std::string_view kNormalClosure("\x03\xe8", 2);
// A frame shared with other sockets, such as a lobby's whole list, is sent from where it lies once it is this
// long, rather than copied behind what this socket has queued.
constexpr size_t kLeastShared = 4096;
// Pieces given to one call that sends.
constexpr size_t kMostPieces = 64;

// Bytes to send, of the socket's own or shared with others, of which those before `from` have gone.
struct Piece {
  std::string own;
  SharedFrame shared;
  size_t from = 0;

  std::string_view Unsent() const { return std::string_view(shared ? *shared : own).substr(from); }
};

class ServedSocket : public WebSocket,
                     public Ready,
                     public WriteJob,
                     public std::enable_shared_from_this<ServedSocket> {
 public:
  ServedSocket(int descriptor, ServingLoop& loop, Writer& writer, Callbacks callbacks)
      : descriptor_(descriptor),
        loop_(loop),
        writer_(writer),
        callbacks_(std::move(callbacks)),
        frames_(kMaxFrameBytes) {
    const int on = 1;
    setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  }

  ~ServedSocket() override {
    if (descriptor_ >= 0) close(descriptor_);
  }

  // False when the socket cannot be watched. The first wait reports whatever arrived before the watch began.
  bool Start() {
    watch_ = loop_.Watch(descriptor_, weak_from_this());
    return watch_ != 0;
  }

  void Send(std::string frame) override {
    if (isClosing_) return;
    if (unsentBytes_ + frame.size() > kMaxUnsentBytes) return End(kUnreadPastTheBound);
    QueueFrame(frame);
  }

  void SendShared(SharedFrame frame) override {
    if (frame->size() < kLeastShared) return Send(*frame);
    if (isClosing_) return;
    if (unsentBytes_ + frame->size() > kMaxUnsentBytes) return End(kUnreadPastTheBound);
    QueueFrame(*frame, FrameKind::Message, std::move(frame));
  }

  void Close() override {
    if (std::exchange(isClosing_, true)) return;
    isCloseSent_ = true;
    QueueFrame(kNormalClosure, FrameKind::Close);
    EndAfter(kCloseTime);
  }

  void OnReady(uint32_t events) override {
    if ((events & EPOLLOUT) != 0) {
      ++writableSeen_;
      if (std::exchange(isWaitingToWrite_, false)) writer_.Add(shared_from_this());
    }
    if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP)) != 0) Read();
  }

  void Gather() override {
    std::move(queued_.begin(), queued_.end(), std::back_inserter(sending_));
    queued_.clear();
    writableAtGather_ = writableSeen_;
  }

  void Write() override {
    sent_ = 0;
    failed_ = false;
    const std::lock_guard lock(writing_);
    if (descriptor_ < 0) {
      failed_ = true;
      return;
    }
    // In turns of a few pieces, each from where the one before left off, until the socket is full.
    size_t piece = 0;
    size_t into = 0;
    while (piece < sending_.size()) {
      std::array<iovec, kMostPieces> pieces{};
      size_t count = 0;
      for (size_t next = piece; next < sending_.size() && count < kMostPieces; ++next, ++count) {
        const std::string_view unsent = sending_[next].Unsent().substr(next == piece ? into : 0);
        pieces[count] = {const_cast<char*>(unsent.data()), unsent.size()};
      }
      msghdr message{};
      message.msg_iov = pieces.data();
      message.msg_iovlen = count;
      const ssize_t taken = ::sendmsg(descriptor_, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (taken < 0) {
        if (errno == EINTR) continue;
        failed_ = errno != EAGAIN && errno != EWOULDBLOCK;
        return;
      }
      sent_ += static_cast<size_t>(taken);
      for (auto left = static_cast<size_t>(taken); left > 0;) {
        const size_t rest = sending_[piece].Unsent().size() - into;
        if (left < rest) {
          into += left;
          break;
        }
        left -= rest;
        ++piece;
        into = 0;
      }
    }
  }

  void Finish() override {
    if (failed_) return End();
    unsentBytes_ -= sent_;
    for (size_t left = sent_; left > 0;) {
      Piece& first = sending_.front();
      const size_t taken = std::min(left, first.Unsent().size());
      first.from += taken;
      left -= taken;
      if (first.Unsent().empty()) sending_.pop_front();
    }
    if (!sending_.empty()) {
      // The socket is full. If it said that it had room again while the write was made, it may have room
      // now; if not, it says so once it has.
      if (writableSeen_ != writableAtGather_) return writer_.Add(shared_from_this());
      isWaitingToWrite_ = true;
    } else if (!queued_.empty()) {
      writer_.Add(shared_from_this());
    } else {
      isBusy_ = false;
      // The answer to the client's close frame has gone.
      if (isEndingWhenSent_) End();
    }
  }

 private:
  // A whole frame, unmasked, sent after all that was queued before it: a copy of the payload, or the shared
  // frame that it lies in.
  void QueueFrame(std::string_view payload, FrameKind kind = FrameKind::Message,
                  SharedFrame shared = nullptr) {
    if (hasEnded_) return;
    std::array<char, kLongestFrameHead> head{};
    const size_t headBytes = WriteFrameHead(kind, payload.size(), head);
    // Short frames share one piece, as most of them are.
    if (queued_.empty() || queued_.back().shared) queued_.emplace_back();
    queued_.back().own.append(head.data(), headBytes);
    if (shared)
      queued_.push_back({.shared = std::move(shared)});
    else
      queued_.back().own.append(payload);
    unsentBytes_ += headBytes + payload.size();
    if (!std::exchange(isBusy_, true)) writer_.Add(shared_from_this());
  }

  // Reads until a read takes less than it could, which leaves the socket empty. Most reads go into one
  // buffer of the thread's; only the start of a frame that has yet to arrive whole is kept.
  void Read() {
    static thread_local std::string scratch(kReadBytes, '\0');
    for (bool mayHaveMore = true; mayHaveMore && !hasEnded_;) {
      const bool isPartial = !partial_.empty();
      const size_t kept = partial_.size();
      if (isPartial) partial_.resize(kept + kReadBytes);
      char* into = isPartial ? partial_.data() + kept : scratch.data();
      const ssize_t count = ::recv(descriptor_, into, kReadBytes, MSG_DONTWAIT);
      if (count < 0 && errno == EINTR) continue;
      if (isPartial) partial_.resize(kept + std::max<ssize_t>(count, 0));
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (count <= 0) return End();

      const auto received = static_cast<size_t>(count);
      mayHaveMore = received == kReadBytes;
      std::span<char> unread =
          isPartial ? std::span<char>(partial_) : std::span<char>(scratch.data(), received);
      if (!TakeFrames(unread)) return End(kBrokenFrame);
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
          // Theirs: the connection ends once the answer, behind all else, has gone.
          isClosing_ = isCloseSent_ = isEndingWhenSent_ = true;
          QueueFrame(frame.payload.substr(0, 2), FrameKind::Close);
          EndAfter(kCloseTime);
          break;
      }
    }
  }

  void EndAfter(Duration time) {
    loop_.After(time, [weak = weak_from_this()] {
      if (const std::shared_ptr<ServedSocket> self = weak.lock()) self->End(kCloseUnanswered);
    });
  }

  // With why this end cut the connection off, if it did.
  void End(std::string_view why = {}) {
    if (std::exchange(hasEnded_, true)) return;
    const std::shared_ptr<ServedSocket> self = shared_from_this();
    isClosing_ = true;
    if (watch_ != 0) loop_.Unwatch(watch_, descriptor_);
    {
      // Not while the writer's thread writes: the descriptor could be closed, or reused, under it.
      const std::lock_guard lock(writing_);
      close(std::exchange(descriptor_, -1));
    }
    queued_.clear();
    std::exchange(callbacks_, {}).onClose(why);
  }

  int descriptor_;
  ServingLoop& loop_;
  Writer& writer_;
  Callbacks callbacks_;
  FrameReader frames_;
  uint64_t watch_ = 0;
  // The start of a frame that has yet to arrive whole.
  std::string partial_;

  // What this pass has queued, and, from Gather to Finish, what the writer sends.
  std::deque<Piece> queued_;
  std::deque<Piece> sending_;
  size_t unsentBytes_ = 0;
  // Set by Write for Finish.
  size_t sent_ = 0;
  bool failed_ = false;
  // Held while a write is made, on whichever thread.
  std::mutex writing_;
  // The writer has the job, or it waits for the socket to take more.
  bool isBusy_ = false;
  bool isWaitingToWrite_ = false;
  // How often the socket said that it could take more, and how often it had by the last Gather.
  uint64_t writableSeen_ = 0;
  uint64_t writableAtGather_ = 0;

  bool isClosing_ = false;
  bool isCloseSent_ = false;
  bool isEndingWhenSent_ = false;
  bool hasEnded_ = false;
};

}  // namespace

std::shared_ptr<WebSocket> Serve(int descriptor, ServingLoop& loop, Writer& writer,
                                 WebSocket::Callbacks callbacks) {
  auto socket = std::make_shared<ServedSocket>(descriptor, loop, writer, std::move(callbacks));
  return socket->Start() ? socket : nullptr;
}

}  // namespace gemward::net
