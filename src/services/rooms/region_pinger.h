#pragma once

#include <optional>
#include <vector>

#include "net/channel.h"
#include "net/rooms/region.h"

namespace gemward {

struct RegionPing {
  net::RegionCode code;
  // The round trip; 0 when the region did not answer.
  int milliseconds = 0;
};

// Asks the server for its regions and times a round trip to each, on connections of its own.
class RegionPinger {
 public:
  explicit RegionPinger(net::Connector& connector);

  void Poll(net::Time now);

  bool IsDone() const { return !directory_ && probes_.empty(); }
  // In the server's order; none when the server could not be reached.
  const std::vector<RegionPing>& regions() const { return regions_; }

 private:
  struct Probe {
    size_t region;
    net::Channel channel;
    std::optional<net::Time> askedAt;
  };

  void PollDirectory(net::Time now);
  // True when the probe has ended.
  bool PollProbe(Probe& probe, net::Time now);

  net::Connector& connector_;
  std::optional<net::Channel> directory_;
  std::vector<Probe> probes_;
  std::vector<RegionPing> regions_;
};

}  // namespace gemward
