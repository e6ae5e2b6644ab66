#include "net/sockets/readiness.h"

#include <sys/epoll.h>

#include <boost/asio/post.hpp>
#include <stdexcept>

namespace gemward::net {

Readiness::Readiness(asio::io_context& context, Writer& writer) : set_(context), writer_(writer) {
  const int set = epoll_create1(EPOLL_CLOEXEC);
  if (set < 0) throw std::runtime_error("Cannot watch sockets");
  set_.assign(set);
  Await();
}

Readiness::~Readiness() = default;

uint64_t Readiness::Watch(int descriptor, std::weak_ptr<Readable> reader) {
  const uint64_t watch = ++lastWatch_;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
  event.data.u64 = watch;
  if (epoll_ctl(set_.native_handle(), EPOLL_CTL_ADD, descriptor, &event) != 0) return 0;
  readers_.emplace(watch, std::move(reader));
  return watch;
}

void Readiness::Unwatch(uint64_t watch, int descriptor) {
  if (readers_.erase(watch) == 0) return;
  // Fails, harmlessly, once the socket is closed, which has ended the watch.
  epoll_ctl(set_.native_handle(), EPOLL_CTL_DEL, descriptor, nullptr);
  if (isStopping_ && readers_.empty()) set_.close();
}

void Readiness::Stop() {
  isStopping_ = true;
  if (readers_.empty()) set_.close();
}

void Readiness::Await() {
  set_.async_wait(asio::posix::descriptor_base::wait_read, [this](boost::system::error_code error) {
    if (!error) OnReady();
  });
}

void Readiness::OnReady() {
  epoll_event events[kMostAtOnce];
  const int count = epoll_wait(set_.native_handle(), events, kMostAtOnce, 0);
  const Writer::Held held(writer_);
  for (int index = 0; index < count; ++index) {
    // The kernel packs its events, so the key is copied out rather than bound where it lies.
    const uint64_t key = events[index].data.u64;
    // A reader may have ended another's watch, or its own, meanwhile.
    const auto found = readers_.find(key);
    if (found == readers_.end()) continue;
    if (const std::shared_ptr<Readable> reader = found->second.lock()) reader->OnReadable();
  }
  // After the others' turns when more may be waiting.
  if (!set_.is_open()) return;
  if (count == kMostAtOnce) return asio::post(set_.get_executor(), [this] { OnReady(); });
  Await();
}

}  // namespace gemward::net
