/*
 * Sends a stream's queued bytes in rounds that a writer drives: Gather moves them into the sending
 * buffer, Write passes them to the socket, and Finish drops what was taken, runs the completions
 * that are due and starts the next round or rests. Write may run on another thread, so the loop's
 * thread leaves the sending buffer alone until Finish. An error at any step ends in Fail, which
 * hands it to every waiting completion.
 */
#include "net/sockets/stream.h"

#include <sys/socket.h>

#include <boost/asio/post.hpp>
#include <cerrno>
#include <iterator>
#include <string_view>

namespace gemward::net {
namespace {

// A connection's buffers keep no more than this once they are empty.
constexpr size_t kIdleBufferBytes = 4096;

void Empty(std::string& bytes) {
  bytes.clear();
  if (bytes.capacity() > kIdleBufferBytes) bytes.shrink_to_fit();
}

}  // namespace

// The lock keeps the descriptor from being closed, and its number reused, while Write is sending
// on it. The buffers stay as they are: the next Write finds the socket closed, or the pending wait
// fails, and either leads to Fail.
void Stream::State::Abort() {
  ErrorCode ignored;
  const std::lock_guard lock(writing);
  socket.close(ignored);
  deadline.cancel();
}

// Expects the bytes to be at the end of queued already, since the mark takes its size as the place
// where the completion falls due.
void Stream::State::Queued(size_t bytes, Completion completion) {
  if (failure) {
    Empty(queued);
    if (completion) {
      // Posted, so that a completion never runs inside the call that queued its bytes.
      asio::post(socket.get_executor(), [completion = std::move(completion), error = failure]() mutable {
        std::move(completion)(error, 0);
      });
    }
    return;
  }
  if (completion) queuedMarks.push_back({queued.size(), bytes, std::move(completion)});
  // A round under way needs no second job: its Finish looks at queued again.
  if (std::exchange(isBusy, true)) return;
  writer->Add(shared_from_this());
}

void Stream::State::Gather() {
  const size_t start = sending.size();
  // Marks count from the start of the buffer they lie in. With 100 bytes still in sending, a mark
  // at 40 moves to 140.
  for (Mark& mark : queuedMarks) mark.end += start;
  sending.append(queued);
  Empty(queued);
  std::move(queuedMarks.begin(), queuedMarks.end(), std::back_inserter(sendingMarks));
  queuedMarks.clear();
}

void Stream::State::Write() {
  sent = 0;
  result = {};
  const std::lock_guard lock(writing);
  if (!socket.is_open()) {
    result = asio::error::operation_aborted;
    return;
  }
  const std::string_view unsent = std::string_view(sending).substr(sendingFrom);
  while (sent < unsent.size()) {
    const ssize_t count = ::send(socket.native_handle(), unsent.data() + sent, unsent.size() - sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count >= 0) {
      sent += static_cast<size_t>(count);
      continue;
    }
    if (errno == EINTR) continue;
    // A full socket is no error: result stays clear and sent falls short, which tells Finish to
    // wait.
    if (errno != EAGAIN && errno != EWOULDBLOCK) result = ErrorCode(errno, boost::system::system_category());
    return;
  }
}

void Stream::State::Finish() {
  if (result) return Fail(result);
  sendingFrom += sent;
  size_t done = 0;
  while (done < sendingMarks.size() && sendingMarks[done].end <= sendingFrom) ++done;
  // Moved out first and run last, because a completion may queue more and must find the buffers
  // and isBusy settled.
  std::vector<Mark> finished(std::make_move_iterator(sendingMarks.begin()),
                             std::make_move_iterator(sendingMarks.begin() + static_cast<ptrdiff_t>(done)));
  sendingMarks.erase(sendingMarks.begin(), sendingMarks.begin() + static_cast<ptrdiff_t>(done));
  // What was taken goes once it is half of the buffer, so that a slow reader costs no copy for each write.
  if (sendingFrom == sending.size() || sendingFrom > sending.size() / 2) {
    sending.erase(0, sendingFrom);
    // With 600 of 1000 bytes taken, a mark at 800 moves to 200.
    for (Mark& mark : sendingMarks) mark.end -= sendingFrom;
    sendingFrom = 0;
    if (sending.empty()) Empty(sending);
  }

  if (!sending.empty()) {
    // The socket is full: the rest waits until it takes more, and what is queued meanwhile waits behind it.
    socket.async_wait(Socket::wait_write, [self = shared_from_this()](ErrorCode error) {
      if (error) return self->Fail(error);
      self->writer->Add(self);
    });
  } else if (queued.empty()) {
    isBusy = false;
  } else {
    writer->Add(shared_from_this());
  }
  for (Mark& mark : finished) std::move(mark.completion)(ErrorCode(), mark.bytes);
}

// Sets failure before the completions run, so that whatever they queue is refused with the same
// error. They run in the order they were queued, and report 0 bytes even where a part was sent.
void Stream::State::Fail(ErrorCode error) {
  failure = error;
  isBusy = false;
  std::vector<Mark> marks = std::exchange(sendingMarks, {});
  std::move(queuedMarks.begin(), queuedMarks.end(), std::back_inserter(marks));
  queuedMarks.clear();
  Empty(sending);
  sendingFrom = 0;
  Empty(queued);
  Abort();
  for (Mark& mark : marks) std::move(mark.completion)(error, 0);
}

}  // namespace gemward::net
