#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "base/files.h"
#include "base/json.h"
#include "net/message.h"
#include "net/responder.h"
#include "net/time.h"

namespace gemward {

// The real backend over the files of a data folder, in a process of its own that is fed over a pipe, as a
// server's backend thread is fed by its connections, and that can be told to kill itself at one of its
// database's writes.
class BackendChild {
 public:
  // Starts it with that content. `idSeed` makes the ids of its new accounts repeatable.
  BackendChild(const Path& dataFolder, const Json& content, uint64_t idSeed);
  // Kills it when it is still running.
  ~BackendChild();
  BackendChild(const BackendChild&) = delete;
  BackendChild& operator=(const BackendChild&) = delete;

  // Each is false when the process ended before it was done.
  bool Open(net::ConnectionId connection);
  bool Close(net::ConnectionId connection);
  // From the next write on, the process kills itself with SIGKILL at its n-th.
  bool KillAtWrite(int writes);

  // The reply or the refusal, or an op of "none" when the backend sent neither. Empty when the process
  // ended first, taking the reply with it.
  std::optional<net::Message> Ask(net::ConnectionId connection, const net::Message& request, net::Time now);

  // How the process ended, once it has: true when SIGKILL ended it.
  bool WasKilled();
  // Asks it to end and waits; true when it closed its database and exited with success.
  bool Stop();

 private:
  std::optional<net::Message> Exchange(const net::Message& command);
  void Wait();

  pid_t id_ = 0;
  // Both ways: commands out, answers back.
  int pipe_ = -1;
  // The status that waitpid gave, once it has.
  std::optional<int> status_;
};

}  // namespace gemward
