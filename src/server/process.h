#pragma once

#include <csignal>

namespace gemward::server {

// Every connection is an open file, and the usual limit of 1024 is only a default.
void RaiseOpenFileLimit();

// Holds SIGTERM, SIGINT and SIGHUP back until they are waited for, each of which stops the server. Make it
// before any thread starts.
class StopSignals {
 public:
  StopSignals();

  void Wait() const;

 private:
  sigset_t signals_{};
};

}  // namespace gemward::server
