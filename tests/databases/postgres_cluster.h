#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "base/files.h"

namespace gemward {

// A PostgreSQL cluster of this process's own: made by initdb in a temporary folder, served on a socket in
// that folder and on no address, and removed when it is stopped. PostgreSQL refuses to run as root, so there
// it runs as nobody.
class PostgresCluster {
 public:
  struct Options {
    // Whether a commit waits for the disk, as a server's database does, with its WAL files made beforehand
    // as a database that has run a while has them. The tests' clusters do not: nothing in them outlives the
    // process.
    bool isDurable = false;
    int maxConnections = 200;
    // Beside PostgreSQL's defaults, each as name=value.
    std::vector<std::string> settings;
  };

  // What docs/hosting.md gives a busy database of the servers.
  static const std::vector<std::string> kBusySettings;

  // Returns once it accepts connections; throws when it cannot be made.
  explicit PostgresCluster(Options options);
  // Stops it, when it has not been stopped.
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  std::string ConnectionTo(const std::string& database) const;
  // Runs a statement from outside any of its databases, and returns the first column of each row.
  std::vector<std::string> Admin(const std::string& sql) const;
  // Makes the WAL files that the coming writes will need, so that none is made while they wait.
  void ReadyWal() const;
  // The process that serves it, whose children do the work.
  pid_t ServerId() const;
  // At once, with what it holds; only the process that made it stops it.
  void Stop();

 private:
  const pid_t owner_;
  Path programs_;
  Path folder_;
  bool isStopped_ = false;
};

}  // namespace gemward
