#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/files.h"

namespace gemward {

// A port of loopback that nothing holds, taken below the range from which the system gives connections their
// own ports: one from that range may go to any other test's connection before a balancer or a server listens
// on it, and on a busy machine it did, again and again.
uint16_t FreeLoopbackPort();

// A real HAProxy or nginx, Debian's, on loopback, with a configuration of the test's own, whose files go in
// the folder. It is killed with this, or with the program.
class Balancer {
 public:
  enum class Program { Haproxy, Nginx };
  // The configuration for these ports of loopback, on which it listens.
  using Configuration = std::function<std::string(const std::vector<uint16_t>& ports)>;

  // Listens on as many ports as asked, which it chooses among the free ones, and returns once each accepts
  // connections of its own; throws when it does not start.
  Balancer(const Path& folder, Program program, const Configuration& configuration, size_t portCount);
  ~Balancer();
  Balancer(const Balancer&) = delete;
  Balancer& operator=(const Balancer&) = delete;

  const std::vector<uint16_t>& ports() const { return ports_; }
  // What it has logged, and the sockets of loopback by address and state, with the ports of the system's
  // range that no socket holds: what a test that failed through it prints.
  std::string Account() const;
  // Returns once HAProxy has seen again each server whose health check failed, as one does that it checked
  // before the server listened, and which it keeps from players for some seconds; throws when it does not.
  // nginx checks no server before a player's connection.
  void AwaitServersUp() const;

 private:
  // True once it listens on every port; false when it has ended, and its log says why.
  bool AwaitListening();
  void Kill();

  Path log_;
  pid_t id_ = 0;
  std::vector<uint16_t> ports_;
};

}  // namespace gemward
