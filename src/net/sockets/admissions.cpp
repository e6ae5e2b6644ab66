/*
 * Counts open sockets in a multiset that holds one entry per socket under its client's counted
 * name. Enter adds an entry, Move renames it and Leave removes it, so each must be given the
 * client that the socket is currently counted as.
 */
#include "net/sockets/admissions.h"

#include <algorithm>
#include <utility>

namespace gemward::net {
namespace {

constexpr size_t kMaxSockets = 50'000;

}  // namespace

std::string NameOf(const Client& client) { return client ? client->ToString() : "unknown"; }

std::string CountedAs(const Client& client) {
  if (!client || client->IsV4() || client->IsLoopback()) return NameOf(client);
  IpAddress network = *client;
  // Clears the lower 64 bits, so 2001:db8:1:2:3:4:5:6 and its neighbours share one name.
  std::fill(network.bytes.begin() + 8, network.bytes.end(), 0);
  return network.ToString() + "/64";
}

Admissions::Admissions(size_t perClient, bool countsLoopback, std::vector<AddressRange> proxies)
    : perClient_(perClient), countsLoopback_(countsLoopback), proxies_(std::move(proxies)) {}

bool Admissions::Enter(const Client& client) {
  std::string name = CountedAs(client);
  const std::lock_guard lock(mutex_);
  // The check and the insertion share one lock, or two threads could both take the last place.
  // Clients exempt from their own bound still fill the total.
  if (clients_.size() >= kMaxSockets || IsFull(name, client)) return false;
  clients_.insert(std::move(name));
  return true;
}

bool Admissions::Move(const Client& from, const Client& to) {
  std::string name = CountedAs(to);
  const std::lock_guard lock(mutex_);
  if (IsFull(name, to)) return false;
  // Erasing by iterator removes a single entry; erasing by name would drop every socket of that
  // client. The total stays the same, so it is not checked again.
  clients_.erase(clients_.find(CountedAs(from)));
  clients_.insert(std::move(name));
  return true;
}

void Admissions::Leave(const Client& client) {
  const std::string name = CountedAs(client);
  const std::lock_guard lock(mutex_);
  clients_.erase(clients_.find(name));
}

bool Admissions::IsHeld(const Client& client) const {
  return !client || ((countsLoopback_ || !client->IsLoopback()) && !AnyContains(proxies_, *client));
}

// Reads the shared counts, so the caller must hold the mutex.
bool Admissions::IsFull(const std::string& name, const Client& client) const {
  return IsHeld(client) && clients_.count(name) >= perClient_;
}

}  // namespace gemward::net
