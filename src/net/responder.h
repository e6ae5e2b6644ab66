#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "net/message.h"
#include "net/time.h"

namespace gemward::net {

// Never used twice by one server.
using ConnectionId = uint64_t;

// A frame encoded once for several connections, which share it until each has sent it.
using SharedFrame = std::shared_ptr<const std::string>;

struct Outgoing {
  ConnectionId connection = 0;
  // The connection's own frame, or one that it shares. Without either, the order to close the connection
  // once the frames before it have gone out.
  std::optional<std::string> frame;
  SharedFrame shared;

  const std::string* bytes() const { return frame ? &*frame : shared.get(); }
};

// A server as the sockets, or the in-memory network, drive it: frames and a time go in, frames come out.
// Calls about a connection that has ended are ignored.
class Responder {
 public:
  virtual ~Responder() = default;

  virtual ConnectionId Open(Endpoint endpoint, const std::string& peer, Time now) = 0;
  virtual void Receive(ConnectionId connection, std::string_view frame, Time now) = 0;
  virtual void Close(ConnectionId connection, Time now) = 0;
  virtual void Tick(Time now) = 0;
  virtual std::vector<Outgoing> TakeOutput() = 0;

  // The file that an HTTP target stands for, which need not exist. Any thread may ask.
  virtual std::optional<Path> FileAt(std::string_view target) const = 0;

  // What `GET /health` answers, for a load balancer's or a supervisor's check: whether the server serves
  // all that it should, and a line that says how it stands. Any thread may ask.
  struct Health {
    bool isWell = true;
    std::string said = "serving";
  };
  virtual Health HealthNow() const { return {}; }
};

}  // namespace gemward::net
