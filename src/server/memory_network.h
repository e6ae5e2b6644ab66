#pragma once

#include <deque>
#include <memory>

#include "net/memory_connector.h"
#include "server/server.h"

namespace gemward::server {

// A server and its clients' connectors in one thread, on a clock that the caller steps.
class MemoryNetwork {
 public:
  MemoryNetwork(Settings settings, ServiceFactory makeBackend, net::Time start);

  // The connector of one more device, with an IP address of its own. It lives as long as the network.
  net::MemoryConnector& NewClient();
  // Carries what is due to the server, lets it do all its work, and carries back what is due.
  void Advance(net::Time now);
  // Breaks every connection and starts a new server, which knows only what the data folder holds.
  void Restart();

  net::Time now() const { return now_; }
  // Changes take effect at the next restart.
  Settings& settings() { return settings_; }
  Server& server() { return *server_; }

 private:
  Settings settings_;
  ServiceFactory makeBackend_;
  net::Time now_;
  SteppedWorkers workers_;
  std::unique_ptr<Server> server_;
  std::deque<net::MemoryConnector> clients_;
};

}  // namespace gemward::server
