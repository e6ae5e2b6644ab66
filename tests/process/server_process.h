#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/json.h"

namespace gemward {

// A real gemward-server on a free port of loopback. It is killed with this, or with the program.
class ServerProcess {
 public:
  // Returns once it listens, and throws when it does not start. Given a processor, it runs on that one
  // alone. The options follow the program's own; a --listen among them takes the place of a free port.
  explicit ServerProcess(const Path& dataFolder, std::optional<int> processor = std::nullopt,
                         std::vector<std::string> options = {});
  // Another build's server, as for a measure of this one beside it.
  ServerProcess(const Path& program, const Path& dataFolder, std::optional<int> processor,
                std::vector<std::string> options);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const std::string& url() const { return url_; }
  pid_t id() const { return id_; }
  double CpuSeconds() const;
  // Of its threads together: how long they were ready to run but waited for a processor. On a busy
  // machine this, not the server's own work, is what delays its messages.
  double WaitedSeconds() const;
  double PeakMemoryMib() const;
  // From now on the peak is measured from the memory that it holds now.
  void ResetPeakMemory() const;

  // Sends the signal and waits for the end. True when it exited with success.
  bool Stop(int signal);

 private:
  pid_t id_ = 0;
  std::string url_;
};

// gemward-server run to its end, as for a command that is not a server's.
struct ProgramEnd {
  // As the shell has it: the exit status, or 128 and the signal that ended it.
  int status = 0;
  std::string errors;
};
// As a supervisor stops a server that has started: the signal goes once standard error holds the words.
struct StopOnceSaid {
  std::string words;
  int signal = 0;
};
// It is killed when it has not ended in time, as a server that should have refused to start would not.
ProgramEnd RunServerProgram(const std::vector<std::string>& arguments,
                            std::chrono::seconds patience = std::chrono::seconds(60),
                            const std::optional<StopOnceSaid>& stop = std::nullopt);

// A command of /bin/sh run to its end, with what it printed on its standard output and error together.
struct ShellEnd {
  int status = 0;
  std::string said;
};
ShellEnd RunShell(const std::string& command);

// A folder of the packed content beside the programs, in which the server's own content is changed at JSON
// pointers, such as {"/accounts/newAccount/tutorialState", 10}. Returns the folder.
Path ChangedBundles(const Path& folder, const std::vector<std::pair<std::string, Json>>& changes);

}  // namespace gemward
