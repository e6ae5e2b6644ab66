#pragma once

// Slow to compile: for the sources of this folder only.

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "net/sockets/writer.h"

namespace gemward::net {

namespace asio = boost::asio;

// What a socket's reader does once the socket has something.
class Readable {
 public:
  virtual ~Readable() = default;
  // On the context's thread. It must read until the socket is empty, or until a read takes less than it
  // asked for: it is told again only of what arrives after that.
  virtual void OnReadable() = 0;
};

// Tells the readers of a context's sockets when there is something to read, from a set of its own that the
// context waits on once for all of them. A read that Asio starts tries the socket at once and, on a busy
// loopback, finds it empty nearly every time; and Asio's wait for one socket costs a system call of its
// own. Here each read finds something, and a pass of the context waits once.
class Readiness {
 public:
  // What the readers write in a pass goes to the writer together as the pass ends.
  Readiness(asio::io_context& context, Writer& writer);
  ~Readiness();

  // For the context's thread. Gives the watch's number. A closed socket is no longer watched.
  uint64_t Watch(int descriptor, std::weak_ptr<Readable> reader);
  // Before the socket is closed, or after.
  void Unwatch(uint64_t watch, int descriptor);
  // Stops waiting once no socket is watched, so that the context can run out of work.
  void Stop();

 private:
  static constexpr int kMostAtOnce = 256;

  void Await();
  void OnReady();

  asio::posix::stream_descriptor set_;
  Writer& writer_;
  std::unordered_map<uint64_t, std::weak_ptr<Readable>> readers_;
  uint64_t lastWatch_ = 0;
  bool isStopping_ = false;
};

}  // namespace gemward::net
