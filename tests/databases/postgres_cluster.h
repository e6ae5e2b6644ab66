#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"

namespace gemward {

// A PostgreSQL cluster of this process's own: made by initdb in a temporary folder, served on a socket in
// that folder and on no address, and removed when it is stopped. PostgreSQL refuses to run as root, so there
// it runs as nobody. Its superuser is `postgres`, and the servers connect as `gemward`, an ordinary role that
// owns the databases made for it, as a database set up by docs/hosting.md has them.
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
    // As a database on a machine of its own has it: served on 127.0.0.1 too, at a free port, where a role
    // signs in with its password, and with no role `gemward` until whoever sets it up makes one.
    bool isOnLoopback = false;
    // The most bytes that any one file of the cluster may hold, or none: a write past it is cut short, as one
    // to a full disk is. WAL files need 16 MB.
    int64_t fileSizeLimit = 0;
  };

  // What docs/hosting.md gives a busy database of the servers.
  static const std::vector<std::string> kBusySettings;

  // Returns once it accepts connections; throws when it cannot be made.
  explicit PostgresCluster(Options options);
  // Stops it, when it has not been stopped.
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Makes a database owned by `gemward`, which can then make its tables in schema `public`: empty, or a
  // copy of the database named `from`.
  void MakeDatabase(const std::string& name, const std::string& from = {}) const;
  // As `gemward`.
  std::string ConnectionTo(const std::string& database) const;
  // Runs a statement as the superuser, in `database` or else outside any of the servers' databases, and
  // returns the first column of each row.
  std::vector<std::string> Admin(const std::string& sql, const std::string& database = {}) const;
  // Makes the WAL files that the coming writes will need, so that none is made while they wait.
  void ReadyWal() const;
  // The process that serves it, whose children do the work.
  pid_t ServerId() const;
  // Where its socket is, for PGHOST, and its port, on the socket and on loopback.
  const Path& SocketFolder() const { return folder_; }
  int Port() const { return port_; }
  // Its server's programs, such as initdb and pg_dump.
  const Path& Programs() const { return programs_; }
  // Its superuser's name.
  static const char* Superuser();
  // At once, with what it holds; only the process that made it stops it. When that process ends without
  // stopping it, a process that it leaves behind stops it.
  void Stop();

 private:
  void Start(const Options& options);
  void StopServer() const;
  // Tells the process that would stop the cluster that it has nothing to do.
  void DismissGuardian() const;

  const pid_t owner_;
  Path programs_;
  Path folder_;
  int port_;
  // The pipe to the process that stops the cluster should this one end first.
  int guardian_ = -1;
  bool isStopped_ = false;
};

}  // namespace gemward
