#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "base/files.h"
#include "net/link.h"

namespace gemward::net {

// The way to a real server: WebSocket and HTTP, on a thread of its own. Over "wss://" it accepts only a
// certificate that is valid for the server's name, and follows no region to an address without TLS.
class SocketConnector : public Connector {
 public:
  // `url` is "ws://host:port" or "wss://host:port". `authorityFile`, when given, holds the certificates to
  // trust in place of the system's. Throws when either is unusable.
  explicit SocketConnector(std::string_view url, const Path& authorityFile = {});
  // Waits, briefly at most, for the last frames to go out.
  ~SocketConnector() override;

  std::unique_ptr<Link> Connect(Endpoint endpoint, std::string_view address) override;
  // The same, calling `onArrival` once a frame has arrived or the link has closed (on the connector's
  // thread, or at once when the link cannot be made), for an owner of many links that reads only those
  // that have something for it.
  std::unique_ptr<Link> Connect(Endpoint endpoint, std::string_view address, std::function<void()> onArrival);
  std::unique_ptr<Transfer> Fetch(HttpMethod method, std::string_view target) override;

 private:
  struct Network;

  std::unique_ptr<Network> network_;
};

}  // namespace gemward::net
