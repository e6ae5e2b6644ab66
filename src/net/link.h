#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/message.h"

namespace gemward::net {

enum class LinkState { Connecting, Open, Closed };

// A client's end of a connection: reliable, ordered frames in both directions. No call blocks.
// Destroying it closes the connection once what was sent has gone out.
class Link {
 public:
  virtual ~Link() = default;

  // Closed only once every frame that arrived has been received.
  virtual LinkState state() const = 0;
  // Frames sent while connecting wait for the connection; those sent after the end are dropped.
  virtual void Send(std::string frame) = 0;
  virtual std::optional<std::string> Receive() = 0;
  // Closed because the server's certificate is not trusted: no trusted authority signed it, or it is for
  // another host.
  virtual bool untrusted() const { return false; }
};

enum class HttpMethod { Get, Head };
enum class HttpStatus { Unreachable = 0, Ok = 200, NotFound = 404, MethodNotAllowed = 405 };

struct TransferProgress {
  uint64_t receivedBytes = 0;
  // The length that the server announced, for a HEAD too; 0 until it has.
  uint64_t totalBytes = 0;
  // Set at the end. A transfer that broke off is Unreachable.
  std::optional<HttpStatus> status;
};

// One HTTP request under way. Destroying it cancels the request.
class Transfer {
 public:
  virtual ~Transfer() = default;

  virtual TransferProgress progress() const = 0;
  // Only after the end.
  virtual std::string TakeBody() = 0;
};

// The way to a server. It must outlive the links and transfers that it made.
class Connector {
 public:
  virtual ~Connector() = default;

  // An empty address means the connector's own server; a region may name another.
  virtual std::unique_ptr<Link> Connect(Endpoint endpoint, std::string_view address) = 0;
  virtual std::unique_ptr<Transfer> Fetch(HttpMethod method, std::string_view target) = 0;
};

}  // namespace gemward::net
