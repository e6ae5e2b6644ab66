#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/message.h"
#include "net/responder.h"
#include "net/time.h"

namespace gemward::server {

struct Settings;

using net::ConnectionId;

// What a service may ask of the server. No call comes back into the service before it returns.
class ServiceHost {
 public:
  virtual ~ServiceHost() = default;

  // A reply or a push. Dropped when the connection has ended.
  virtual void Send(ConnectionId connection, const net::Message& message) = 0;
  // The same, encoded already, as when one message goes to several connections.
  virtual void SendEncoded(ConnectionId connection, std::string frame) = 0;
  // A long frame for many connections, which hold it as one until each has sent it.
  virtual void SendShared(ConnectionId connection, net::SharedFrame frame) {
    SendEncoded(connection, *frame);
  }
  // Ends the connection after what was sent to it; the service's Close follows.
  virtual void Disconnect(ConnectionId connection) = 0;
  // Runs `work`, which must touch nothing of the service, on another thread, and afterwards `then` on the
  // service's own. Other messages, and the end of the connection, may come between.
  virtual void RunSlow(std::function<void()> work, std::function<void(net::Time now)> then) = 0;
  // Runs `job` on the service's own lane, after what is already waiting there.
  virtual void Later(std::function<void(net::Time now)> job) = 0;
  // From within a call of a service on a lane of its own, such as one that waits for its database: hands it
  // at once the messages that have come since for the connections that `isOpen` names, in their order, rather
  // than after the call, so that it can answer those that it refuses without waiting.
  virtual void DeliverWaiting(const std::function<bool(ConnectionId)>& isOpen) {}
  // Ends the player's access to the rooms, as when it signs out or is banned: its connections there close,
  // and the tickets that it was given before `since`, or before now, are refused.
  virtual void EndRoomAccess(const std::string& userId, std::optional<net::Time> since = std::nullopt) = 0;
  // For the server's health check: whether the service's database answered when it was last used. It is
  // taken to answer until told otherwise, since the service could not have started without it.
  virtual void TellWhetherDatabaseAnswers(bool answers) {}
};

// The logic behind an endpoint. Its calls come one at a time and in order, so it needs no locks. The
// backend's come on a thread of its own, where it may wait for the disk without delaying any room.
// Messages have passed the bounds on size, depth and rate; everything else in them is unchecked. Each is the
// service's own, to keep or take apart.
// An exception out of Receive is logged as an error and ends that connection.
class Service {
 public:
  virtual ~Service() = default;

  // `peer` is the client as its budgets count it: its IP address, without the port, or an IPv6 client's /64.
  virtual void Open(ConnectionId connection, const std::string& peer, net::Time now) = 0;
  virtual void Receive(ConnectionId connection, net::Message message, net::Time now) = 0;
  // A service on the main lane may take a frame as it stands, before it is decoded, and say so; the rest
  // comes to Receive.
  virtual bool ReceiveFrame(ConnectionId connection, std::string_view frame, net::Time now) { return false; }
  virtual void Close(ConnectionId connection, net::Time now) = 0;
  // Several times a second.
  virtual void Tick(net::Time now) {}
  // For the rooms: see ServiceHost::EndRoomAccess.
  virtual void EndAccess(const std::string& userId, net::Time since, net::Time now) {}
};

// Both arguments outlive the service. It throws when the service cannot start.
using ServiceFactory = std::function<std::unique_ptr<Service>(ServiceHost& host, const Settings& settings)>;

}  // namespace gemward::server
