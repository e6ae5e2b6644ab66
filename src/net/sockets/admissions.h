#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "net/sockets/client_address.h"

namespace gemward::net {

// Whom a socket is counted as: the client's address, or none where a trusted proxy names none that can be
// read. All of those share one name, "unknown", and with it one budget of an address.
using Client = std::optional<IpAddress>;

std::string NameOf(const Client& client);
// The name under which a client is held to the budgets of an address, and given to the services: its
// address, but for IPv6 beyond loopback its /64, such as "2001:db8:1:2::/64", the least that a home line or
// a machine of a cloud is given, all of which its owner may use.
std::string CountedAs(const Client& client);

// How many sockets are open, and from which clients, over the door's thread and the serving thread. Each
// client is held to a bound of sockets at once, but for the trusted proxies, which carry many clients, and
// for loopback unless it is counted.
class Admissions {
 public:
  Admissions(size_t perClient, bool countsLoopback, std::vector<AddressRange> proxies);

  // False when the client has its fill, or the server has.
  bool Enter(const Client& client);
  // Counts a socket that entered as `from`, a proxy, as `to`'s from now on. False, with the socket still
  // counted as `from`, when `to` has its fill.
  bool Move(const Client& from, const Client& to);
  void Leave(const Client& client);

 private:
  bool IsHeld(const Client& client) const;
  bool IsFull(const std::string& name, const Client& client) const;

  const size_t perClient_;
  const bool countsLoopback_;
  const std::vector<AddressRange> proxies_;
  std::mutex mutex_;
  std::unordered_multiset<std::string> clients_;
};

}  // namespace gemward::net
