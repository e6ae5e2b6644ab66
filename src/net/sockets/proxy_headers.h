#pragma once

// Slow to compile: for the sources of this folder only.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <optional>
#include <vector>

#include "net/sockets/admissions.h"
#include "net/sockets/client_address.h"
#include "net/sockets/stream.h"
#include "net/sockets/web_socket.h"

namespace gemward::net {

// Takes a trusted balancer's PROXY protocol header off the start of the stream, reading nothing of what
// follows it. Returns the client that it names, or none for the balancer's own connection. Throws when no
// whole header comes in time, or something else comes; `peer` names the balancer in the log.
asio::awaitable<std::optional<IpAddress>> TakeProxyHeader(Stream& stream, const IpAddress& peer);

// Whether the stream opens with a PROXY protocol header, as one from a balancer that sends them to a server
// that was not told to take them from it. Waits for the first bytes, under the stream's deadline, and takes
// none of them.
asio::awaitable<bool> OpensWithProxyHeader(Stream& stream);

// Says so in the log when a PROXY header came from a peer that the server was not told to take one from: a
// balancer set up to send them in front of a server set up to take none. Once a minute at most, since each of
// the balancer's connections would.
class UnexpectedProxyHeaders {
 public:
  void Note(const IpAddress& from);

 private:
  std::optional<std::chrono::steady_clock::time_point> lastNoted_;
};

// The client that a trusted proxy's forwarding header names on the request, over every line of the header in
// order, as ForwardedClient reads them.
Client ForwardedClientOf(const HttpRequest& request, ForwardingHeader header, const IpAddress& proxy,
                         const std::vector<AddressRange>& trusted);

}  // namespace gemward::net
