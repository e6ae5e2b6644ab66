#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/files.h"
#include "net/responder.h"
#include "net/sockets/address.h"
#include "net/sockets/client_address.h"

namespace gemward::net {

struct ListenOptions {
  // Port 0 takes any free port. TLS follows from the certificate, not from the address.
  Address address{.port = 0};
  // A PEM chain and its key. Without them it speaks no TLS.
  Path certificateFile;
  Path keyFile;
  // Allows listening beyond loopback without TLS.
  bool isInsecure = false;
  // How far ahead of the system's clock the time runs that the responder is given: a developer's way to see
  // the next day, or the end of a month, come.
  Duration clockAhead{0};
  // Peers that open each connection with a PROXY protocol header (version 1 or 2), which names the client:
  // load balancers. A connection from them without one is refused.
  std::vector<AddressRange> proxyProtocolFrom;
  // Peers whose forwarding header on an HTTP request, and on the upgrade to WebSocket, names the client:
  // proxies of HTTP.
  std::vector<AddressRange> forwardedFrom;
  ForwardingHeader forwardingHeader = ForwardingHeader::XForwardedFor;
  // Sockets at once from one client, which the trusted proxies above are not held to. A starting game asks
  // for the sizes of all its bundles at once.
  size_t connectionsPerAddress = 256;
  // Loopback is this machine's own players, held to the bound only when this says so.
  bool countsLoopback = false;
  // Logs each connection: the client, the proxies that it came through and this server's address.
  bool logsConnections = false;
};

// Puts a responder on one port: WebSocket for the endpoints and HTTP for its files.
class SocketListener {
 public:
  // Throws when it cannot, or may not, listen.
  explicit SocketListener(const ListenOptions& options);
  ~SocketListener();

  const Address& address() const;

  // Serves on the calling thread, which is the only one to call the responder but for FileAt, until stopped.
  void Run(Responder& responder);

  // The rest is for any thread.

  // Runs the job on the serving thread and sends what it made the responder put out.
  void Post(std::function<void(Time now)> job);
  // Closes every connection, and lets Run return once they have ended.
  void Stop();
  // The system's time, except that it runs on steadily when the system's is set back.
  Time Now() const;

 private:
  class Loop;

  std::unique_ptr<Loop> loop_;
};

}  // namespace gemward::net
