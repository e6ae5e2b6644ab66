/*
 * Runs the server's lanes on threads, with the listener's loop as the main one.
 */
#include "server/socket_host.h"

namespace gemward::server {

SocketHost::SocketHost(Settings settings, const ServiceFactory& makeBackend,
                       const net::ListenOptions& options)
    : listener_(options),
      server_(std::move(settings), makeBackend, *this),
      mainLane_([this] { listener_.Run(server_); }) {}

SocketHost::~SocketHost() {
  // Members outlive this body, so the last jobs of the other lanes still find server_.
  listener_.Stop();
  mainLane_.join();
  slowLane_.Finish();
  backendLane_.Finish();
}

void SocketHost::Post(Lane lane, Job job) {
  if (lane == Lane::Main) return listener_.Post(std::move(job));
  (lane == Lane::Backend ? backendLane_ : slowLane_).Post([this, job = std::move(job)] {
    // Reads the time as the job starts, not when it was posted.
    job(listener_.Now());
  });
}

}  // namespace gemward::server
