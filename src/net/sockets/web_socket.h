#pragma once

// Slow to compile: for the sources of this folder only.

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/sockets/stream.h"

namespace gemward::net {

namespace http = boost::beast::http;
using HttpRequest = http::request<http::empty_body>;

// Either end of a WebSocket. It keeps itself alive until it has closed. For its context's thread only.
class WebSocket {
 public:
  struct Callbacks {
    std::function<void()> onOpen;
    std::function<void(std::string_view frame)> onFrame;
    // Once, also when the handshake fails.
    std::function<void()> onClose;
  };

  static bool IsUpgrade(const HttpRequest& request);
  // No callback comes before these return.
  static std::shared_ptr<WebSocket> Accept(Stream stream, const HttpRequest& upgrade, Callbacks callbacks);
  static std::shared_ptr<WebSocket> Connect(Stream stream, std::string_view host, std::string_view path,
                                            Callbacks callbacks);

  virtual ~WebSocket() = default;

  // A peer that leaves too much unread is cut off.
  virtual void Send(std::string frame) = 0;
  // After what has been sent, or after a short while at most.
  virtual void Close() = 0;
};

}  // namespace gemward::net
