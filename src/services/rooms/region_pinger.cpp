/*
 * Works in two stages, both driven by Poll. The directory connection fetches the list of regions,
 * then a probe for each known region times the same request on a connection of its own. Probes may
 * end in any order, as each writes to its own index in regions_.
 */
#include "services/rooms/region_pinger.h"

#include <algorithm>

#include "net/rooms/protocol.h"

namespace gemward {
namespace {

constexpr net::Duration kTimeout = std::chrono::seconds(5);

}  // namespace

RegionPinger::RegionPinger(net::Connector& connector)
    : connector_(connector),
      directory_(std::in_place, connector.Connect(net::Endpoint::Rooms, {}), kTimeout) {
  directory_->Send({.op = net::room_op::kRegions});
}

void RegionPinger::Poll(net::Time now) {
  if (directory_) PollDirectory(now);
  for (auto probe = probes_.begin(); probe != probes_.end();) {
    probe = PollProbe(*probe, now) ? probes_.erase(probe) : probe + 1;
  }
}

void RegionPinger::PollDirectory(net::Time now) {
  const std::optional<net::Message> reply = directory_->Receive(now);
  // A closed link also ends this stage, so that IsDone can turn true without a list.
  if (reply || directory_->state() == net::LinkState::Closed) directory_.reset();
  if (!reply) return;
  for (const auto& [name, address] : JsonView(reply->body).Entries()) {
    const std::optional<net::RegionCode> code = net::RegionNamed(name);
    if (!code) continue;
    // Read before the push below, the size is the index of the entry about to be added.
    probes_.push_back(
        {regions_.size(), {connector_.Connect(net::Endpoint::Rooms, address.String()), kTimeout}});
    regions_.push_back({*code});
  }
}

bool RegionPinger::PollProbe(Probe& probe, net::Time now) {
  if (probe.channel.Receive(now) && probe.askedAt) {
    // At least 1, because 0 means no answer.
    regions_[probe.region].milliseconds = std::max<int>(1, (now - *probe.askedAt).count());
    return true;
  }
  // The clock starts once the connection stands, so that the handshakes do not count.
  if (!probe.askedAt && probe.channel.state() == net::LinkState::Open) {
    probe.askedAt = now;
    probe.channel.Send({.op = net::room_op::kRegions});
  }
  // A link that closes first leaves the region at 0.
  return probe.channel.state() == net::LinkState::Closed;
}

}  // namespace gemward
