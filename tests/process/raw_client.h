#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "base/files.h"
#include "net/message.h"

namespace gemward {

// Opens the socket to connect from this address of loopback, its port chosen as it connects, for the server's
// address alone, rather than by the bind among the ports that no socket of the address holds: loopback's
// ports held in TIME_WAIT by other tests' connections, or by this one's, leave it free to go on, and soon.
void OpenToConnectFrom(boost::asio::ip::tcp::socket& socket, const std::string& address);

// A client of its own making, from any address of loopback, that sends what it likes to a real server and
// waits for answers: for clients that misbehave. Each call blocks, for ten seconds at most.
class RawClient {
 public:
  // What the client sends as a proxy in front of the server would.
  struct Opening {
    // Bytes before the upgrade, such as a PROXY protocol header.
    std::string preamble;
    // Fields of the upgrade request, such as X-Forwarded-For.
    std::vector<std::pair<std::string, std::string>> fields;
  };

  // Throws when it cannot connect. Over "wss://" it trusts the certificates of `authorityFile` alone.
  RawClient(const std::string& url, net::Endpoint endpoint, const std::string& fromAddress,
            const Opening& opening = {}, const Path& authorityFile = {});
  ~RawClient();

  // Nothing happens once the server has closed the connection.
  void Send(std::string_view op, Json body, int64_t id = 0);
  // What `sends` sends leaves in one burst once it returns, so the server reads it all at once.
  void Burst(const std::function<void()>& sends);
  // The next message; empty once the connection has ended.
  std::optional<net::Message> Next();
  // The same as it came.
  std::optional<std::string> NextFrame();
  // The next message but room lists and match receipts, which the server pushes.
  std::optional<net::Message> NextAnswer();

 private:
  struct Socket;
  std::unique_ptr<Socket> socket_;
};

}  // namespace gemward
