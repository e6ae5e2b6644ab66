/*
 * Runs a server, its workers and its clients by hand: each Advance carries input in, does the work
 * and carries output back, all at one moment.
 */
#include "server/memory_network.h"

#include <fmt/format.h>

namespace gemward::server {

MemoryNetwork::MemoryNetwork(Settings settings, ServiceFactory makeBackend, net::Time start)
    : settings_(std::move(settings)), makeBackend_(std::move(makeBackend)), now_(start) {
  Restart();
}

net::MemoryConnector& MemoryNetwork::NewClient() {
  // A deque does not move its elements as it grows at the end, so connectors handed out earlier
  // stay valid.
  return clients_.emplace_back(fmt::format("2001:db8::{:x}", clients_.size() + 1), now_);
}

void MemoryNetwork::Advance(net::Time now) {
  now_ = now;
  for (net::MemoryConnector& client : clients_) client.DeliverToServer(*server_, now);
  server_->Tick(now);
  workers_.Run(now);
  const std::vector<net::Outgoing> output = server_->TakeOutput();
  for (net::MemoryConnector& client : clients_) client.DeliverToClient(output);
}

void MemoryNetwork::Restart() {
  for (net::MemoryConnector& client : clients_) client.ForgetServer();
  workers_ = {};
  // The old server is gone before the new one is built, so the two never share the data folder.
  server_.reset();
  server_ = std::make_unique<Server>(settings_, makeBackend_, workers_);
}

}  // namespace gemward::server
