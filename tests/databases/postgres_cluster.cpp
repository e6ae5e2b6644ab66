#include "databases/postgres_cluster.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace gemward {
namespace {

// The cluster listens on no address, only on the socket in its folder, so the number names no more than
// that socket and cannot meet another cluster's.
constexpr int kPort = 5433;
constexpr const char* kUser = "gemward";
// A WAL file's size, PostgreSQL's default, and how many a durable cluster has ready.
constexpr int kWalSegmentMb = 16;
constexpr int kReadyWalSegments = 64;

// The newest server's programs that the machine has.
Path ServerPrograms() {
  if (const char* chosen = std::getenv("GEMWARD_POSTGRES_BIN")) return chosen;
  Path best;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
    if (std::filesystem::exists(entry.path() / "bin" / "initdb") && entry.path() > best) best = entry.path();
  if (best.empty())
    throw std::runtime_error("PostgreSQL's server programs are not installed (see scripts/setup)");
  return best / "bin";
}

// Runs the program and waits for it; true when it succeeded. As root it runs as nobody.
bool RunProgram(std::vector<std::string> arguments, const Path& log) {
  if (geteuid() == 0) arguments.insert(arguments.begin(), {"runuser", "-u", "nobody", "--"});
  // Made before the fork, after which only a single thread is left to allocate; and the output goes to the
  // log by its descriptors, so that what this process has yet to print is not printed by the child too.
  const std::string output = log.string();
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0 || dup2(file, STDERR_FILENO) < 0) std::_Exit(126);
    execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

PostgresCluster::PostgresCluster(Options options) : owner_(getpid()), programs_(ServerPrograms()) {
  std::string name = std::filesystem::temp_directory_path() / "gemward-pg-XXXXXX";
  if (!mkdtemp(name.data())) throw std::runtime_error("No temporary folder for a PostgreSQL cluster");
  folder_ = name;
  chmod(folder_.c_str(), 0755);
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      throw std::runtime_error("The PostgreSQL cluster's folder cannot be given to nobody");
  }
  const Path log = folder_ / "log";
  const Path data = folder_ / "data";
  std::vector<std::string> initdb{(programs_ / "initdb").string(),
                                  "-D",
                                  data.string(),
                                  "-U",
                                  kUser,
                                  "--auth=trust",
                                  "--encoding=UTF8",
                                  "--no-locale"};
  if (!options.isDurable) initdb.emplace_back("--no-sync");
  if (!RunProgram(initdb, log)) throw std::runtime_error(fmt::format("initdb failed; see {}", log.string()));
  std::string settings = fmt::format("-c listen_addresses='' -k {} -p {} -c max_connections={}",
                                     folder_.string(), kPort, options.maxConnections);
  if (!options.isDurable) settings += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
  // A durable cluster keeps its WAL files for reuse, as a busy database is set to.
  if (options.isDurable)
    settings += fmt::format(" -c min_wal_size={}MB -c max_wal_size={}MB", kReadyWalSegments * kWalSegmentMb,
                            2 * kReadyWalSegments * kWalSegmentMb);
  // The server writes its own log, as the user that it runs as.
  const Path serverLog = folder_ / "server.log";
  if (!RunProgram({(programs_ / "pg_ctl").string(), "-D", data.string(), "-l", serverLog.string(), "-w", "-o",
                   settings, "start"},
                  log))
    throw std::runtime_error(
        fmt::format("The PostgreSQL cluster did not start; see {} and {}", log.string(), serverLog.string()));
  if (options.isDurable) ReadyWal();
}

void PostgresCluster::ReadyWal() const {
  // A new WAL file holds up every commit on the cluster while it is made and synced, some tens of
  // milliseconds, where a database that has run a while reuses its old ones: the files are made now, each by
  // a switch to the next, and the checkpoint keeps them for reuse.
  for (int segment = 0; segment < kReadyWalSegments; ++segment)
    Admin("SELECT pg_logical_emit_message(false, 'gemward', ''); SELECT pg_switch_wal()");
  Admin("CHECKPOINT");
}

PostgresCluster::~PostgresCluster() { Stop(); }

void PostgresCluster::Stop() {
  if (isStopped_ || getpid() != owner_) return;
  isStopped_ = true;
  RunProgram(
      {(programs_ / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-m", "immediate", "-w", "stop"},
      folder_ / "log");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresCluster::ConnectionTo(const std::string& database) const {
  return fmt::format("host={} port={} user={} dbname={}", folder_.string(), kPort, kUser, database);
}

std::vector<std::string> PostgresCluster::Admin(const std::string& sql) const {
  PGconn* connection = PQconnectdb(ConnectionTo("postgres").c_str());
  PGresult* result = PQexec(connection, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  std::vector<std::string> rows;
  if (status == PGRES_TUPLES_OK)
    for (int row = 0; row < PQntuples(result); ++row) rows.emplace_back(PQgetvalue(result, row, 0));
  const std::string error = PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(fmt::format("{}: {}", sql, error));
  return rows;
}

pid_t PostgresCluster::ServerId() const {
  const std::string first = ReadFile(folder_ / "data" / "postmaster.pid").value_or("");
  return static_cast<pid_t>(std::atol(first.c_str()));
}

}  // namespace gemward
