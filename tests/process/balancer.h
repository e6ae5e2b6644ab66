#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"

namespace gemward {

// A port of loopback that is free now, for a program that cannot say which port it took.
uint16_t FreeLoopbackPort();

// A real HAProxy or nginx, Debian's, on loopback, with a configuration of the test's own, whose files go in
// the folder. It is killed with this, or with the program.
class Balancer {
 public:
  enum class Program { Haproxy, Nginx };

  // Returns once each of the ports accepts connections; throws when it does not start.
  Balancer(const Path& folder, Program program, const std::string& configuration,
           const std::vector<uint16_t>& ports);
  ~Balancer();
  Balancer(const Balancer&) = delete;
  Balancer& operator=(const Balancer&) = delete;

 private:
  pid_t id_ = 0;
};

}  // namespace gemward
