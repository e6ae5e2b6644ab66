/*
 * Raises the process's soft limit on open files to its hard limit, and lets a thread wait for the
 * signals that end the server.
 */
#include "server/process.h"

#include <sys/resource.h>

#include "base/log.h"

namespace gemward::server {

void RaiseOpenFileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) LogWarning("The limit on open files cannot be raised");
}

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGTERM);
  sigaddset(&signals_, SIGINT);
  // As a terminal's end or a supervisor sends it.
  sigaddset(&signals_, SIGHUP);
  // Threads inherit this mask from their creator, so the signals stay pending for the sigwait in
  // Wait.
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

void StopSignals::Wait() const {
  int signal = 0;
  sigwait(&signals_, &signal);
}

}  // namespace gemward::server
