#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/responder.h"
#include "server/rate_limit.h"
#include "server/service.h"
#include "server/settings.h"
#include "server/workers.h"

namespace gemward::server {

// All that a server does, without sockets, threads or a clock. It holds every connection to the bounds on
// size, depth, rate and silence, and hands its messages to the backend or the rooms.
// Call it from the main lane only, and run no job of its workers once it is destroyed.
class Server : public net::Responder {
 public:
  Server(Settings settings, const ServiceFactory& makeBackend, Workers& workers);
  ~Server() override;

  ConnectionId Open(net::Endpoint endpoint, const std::string& peer, net::Time now) override;
  void Receive(ConnectionId id, std::string_view frame, net::Time now) override;
  void Close(ConnectionId id, net::Time now) override;
  void Tick(net::Time now) override;
  std::vector<net::Outgoing> TakeOutput() override;
  std::optional<Path> FileAt(std::string_view target) const override;
  Health HealthNow() const override;

  // Changes what storage serves; the backend keeps the data that it started with.
  void ServeBundlesFrom(Path folder) { bundleFolder_ = std::move(folder); }

 private:
  class Mount;

  // Tells the service's lane whether the connection is still there: what it had queued is dropped once it
  // has gone, such as when it was cut off for flooding.
  struct Gate {
    std::atomic<bool> isOpen = true;
    std::atomic<int> dropped = 0;
  };

  struct Connection {
    Mount* mount;
    std::string peer;
    RateLimit messages;
    RateLimit bytes;
    // On the server's own clock, below: when the connection was last heard from, and its place among its
    // endpoint's connections, the longest silent first.
    net::Duration heardAt{};
    std::list<ConnectionId>::iterator heardPlace;
    // Of the messages that wait for their service's lane.
    size_t backlogBytes = 0;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  };

  void Send(ConnectionId id, net::Outgoing outgoing);
  void Expel(ConnectionId id, std::string_view reason, net::Time now);
  void Disconnect(ConnectionId id, net::Time now);

  const Settings settings_;
  Path bundleFolder_;
  Workers& workers_;
  // As the backend last found its database, for the health check, from any thread.
  std::atomic<bool> isDatabaseAnswering_ = true;
  std::unordered_map<ConnectionId, Connection> connections_;
  ConnectionId lastId_ = 0;
  std::optional<net::Time> tickedAt_;
  // The time that the server has been running, without its own absences.
  net::Duration awake_{};
  std::vector<net::Outgoing> output_;
  std::unique_ptr<Mount> backend_;
  std::unique_ptr<Mount> rooms_;
};

}  // namespace gemward::server
