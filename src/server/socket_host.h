#pragma once

#include <string>
#include <thread>

#include "net/sockets/socket_listener.h"
#include "server/server.h"
#include "server/thread_pool.h"

namespace gemward::server {

// A server on a real port and on threads of its own, for as long as this lives. The default options suit
// the server inside the game: loopback, on any free port.
class SocketHost : private Workers {
 public:
  // Throws when it cannot listen or the backend cannot start.
  SocketHost(Settings settings, const ServiceFactory& makeBackend, const net::ListenOptions& options = {});
  // Closes the connections and lets the backend finish the requests that it has received.
  ~SocketHost() override;

  // What a SocketConnector takes.
  std::string url() const { return listener_.address().Url(); }

 private:
  // Each password hash takes its memory for as long as it runs.
  static constexpr int kSlowThreads = 2;

  void Post(Lane lane, Job job) override;
  net::Time Now() const override { return listener_.Now(); }

  net::SocketListener listener_;
  ThreadPool backendLane_{1};
  ThreadPool slowLane_{kSlowThreads};
  Server server_;
  std::thread mainLane_;
};

}  // namespace gemward::server
