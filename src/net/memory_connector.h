#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/responder.h"

namespace gemward::net {

enum class Direction { ToServer, ToClient };

// One client's way to a server in the same thread, with the faults of a real network on demand. Nothing
// moves but in the two Deliver calls, so a run repeats exactly. Every address leads to the one server.
class MemoryConnector : public Connector {
 public:
  using LossRule = std::function<bool(Direction, Endpoint, const Message&)>;

  MemoryConnector(std::string peer, Time now);

  std::unique_ptr<Link> Connect(Endpoint endpoint, std::string_view address) override;
  std::unique_ptr<Transfer> Fetch(HttpMethod method, std::string_view target) override;

  // How long a frame takes, each way.
  void SetDelay(Duration delay) { delay_ = delay; }
  // While set, new connections and transfers fail.
  void SetRefused(bool isRefused) { isRefused_ = isRefused; }
  // While set, nothing gets through and neither end is told: a pulled cable.
  void SetStalled(bool isStalled) { isStalled_ = isStalled; }
  // Messages for which the rule holds vanish. An empty rule loses none.
  void Lose(LossRule rule) { lossRule_ = std::move(rule); }
  void SetDownloadBytesPerStep(size_t bytes) { downloadBytesPerStep_ = bytes; }
  // Breaks the connections to the endpoint, losing what is on its way. Both ends are told.
  void Drop(Endpoint endpoint);
  // The same for all connections and transfers.
  void DropAll();

  // For whoever steps the network.
  void DeliverToServer(Responder& server, Time now);
  void DeliverToClient(const std::vector<Outgoing>& output);
  // Drops everything without telling the server, which is gone.
  void ForgetServer();

 private:
  struct Wire;
  struct Download;
  class WireLink;
  class DownloadTransfer;

  void Advance(Wire& wire, Responder& server);
  void Advance(Download& download, const Responder& server) const;
  bool IsLost(Direction direction, const Wire& wire, const std::optional<std::string>& frame) const;

  std::string peer_;
  Time now_;
  Duration delay_{};
  bool isRefused_ = false;
  bool isStalled_ = false;
  LossRule lossRule_;
  size_t downloadBytesPerStep_ = size_t{16} * 1024 * 1024;
  std::vector<std::shared_ptr<Wire>> wires_;
  std::vector<std::shared_ptr<Download>> downloads_;
};

}  // namespace gemward::net
