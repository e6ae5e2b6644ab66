#include "databases/postgres_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace gemward {
namespace {

// A cluster that listens on no address, only on the socket in its folder, has this number, which names no
// more than that socket and cannot meet another cluster's.
constexpr int kSocketPort = 5433;
constexpr const char* kSuperuser = "postgres";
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

// A port of 127.0.0.1 that nothing uses now, below the ports that the system hands to connections by
// itself, so that none of the tests' many connections takes it before the cluster does.
int FreeLoopbackPort() {
  constexpr int kFirst = 20000;
  constexpr int kPorts = 12000;
  std::random_device random;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int port = kFirst + static_cast<int>(random() % kPorts);
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) break;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool isFree = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    if (isFree) return port;
  }
  throw std::runtime_error("No free port on loopback for a PostgreSQL cluster");
}

// Runs the program and waits for it; true when it succeeded. As root it runs as nobody. With a file size
// limit, it and what it starts write no file past it.
bool RunProgram(std::vector<std::string> arguments, const Path& log, int64_t fileSizeLimit = 0) {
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
    const rlimit limit{.rlim_cur = static_cast<rlim_t>(fileSizeLimit),
                       .rlim_max = static_cast<rlim_t>(fileSizeLimit)};
    if (fileSizeLimit > 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(126);
    execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A process apart from this one, and from any tree of processes that is ended with it, which stops the
// cluster in `folder` at once and removes the folder when the returned end of its pipe closes with no line
// written to it: when this process ends without stopping the cluster, as a test killed for its time does.
int StartGuardian(const Path& folder, const Path& programs) {
  std::vector<std::string> arguments{"/bin/sh", "-c",
                                     R"(folder=$1; shift; read -r _ || { "$@"; rm -rf -- "$folder"; })",
                                     "guardian", folder.string()};
  if (geteuid() == 0) arguments.insert(arguments.end(), {"runuser", "-u", "nobody", "--"});
  arguments.insert(arguments.end(), {(programs / "pg_ctl").string(), "-D", (folder / "data").string(), "-m",
                                     "immediate", "-w", "stop"});
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0)
    throw std::runtime_error("No pipe for a PostgreSQL cluster's guardian");
  const pid_t child = fork();
  if (child == 0) {
    // The guardian is the child's child, in a session of its own, so that nothing which ends this process and
    // its children ends it too.
    setsid();
    if (fork() != 0) std::_Exit(0);
    const int quiet = open("/dev/null", O_WRONLY);
    if (dup2(ends[0], STDIN_FILENO) < 0 || quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0 ||
        dup2(quiet, STDERR_FILENO) < 0)
      std::_Exit(126);
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execv(argv[0], argv.data());
    std::_Exit(127);
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    close(ends[1]);
    throw std::runtime_error("A PostgreSQL cluster's guardian did not start");
  }
  return ends[1];
}

}  // namespace

const std::vector<std::string> PostgresCluster::kBusySettings = {"max_pred_locks_per_transaction=1024",
                                                                 "idle_in_transaction_session_timeout=10s"};

PostgresCluster::PostgresCluster(Options options)
    : owner_(getpid()),
      programs_(ServerPrograms()),
      port_(options.isOnLoopback ? FreeLoopbackPort() : kSocketPort) {
  std::string name = std::filesystem::temp_directory_path() / "gemward-pg-XXXXXX";
  if (!mkdtemp(name.data())) throw std::runtime_error("No temporary folder for a PostgreSQL cluster");
  folder_ = name;
  guardian_ = StartGuardian(folder_, programs_);
  try {
    Start(options);
  } catch (...) {
    // The folder is kept, for its logs to tell what failed.
    StopServer();
    DismissGuardian();
    throw;
  }
}

void PostgresCluster::Start(const Options& options) {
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
                                  kSuperuser,
                                  "--auth-local=trust",
                                  options.isOnLoopback ? "--auth-host=scram-sha-256" : "--auth-host=trust",
                                  "--encoding=UTF8",
                                  "--no-locale"};
  if (!options.isDurable) initdb.emplace_back("--no-sync");
  if (!RunProgram(initdb, log)) throw std::runtime_error(fmt::format("initdb failed; see {}", log.string()));
  std::string settings =
      fmt::format("-c listen_addresses='{}' -k {} -p {} -c max_connections={}",
                  options.isOnLoopback ? "127.0.0.1" : "", folder_.string(), port_, options.maxConnections);
  if (!options.isDurable) settings += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
  for (const std::string& setting : options.settings) settings += fmt::format(" -c {}", setting);
  // A durable cluster keeps its WAL files for reuse, as a busy database is set to.
  if (options.isDurable)
    settings += fmt::format(" -c min_wal_size={}MB -c max_wal_size={}MB", kReadyWalSegments * kWalSegmentMb,
                            2 * kReadyWalSegments * kWalSegmentMb);
  // The server writes its own log, as the user that it runs as.
  const Path serverLog = folder_ / "server.log";
  if (!RunProgram({(programs_ / "pg_ctl").string(), "-D", data.string(), "-l", serverLog.string(), "-w", "-o",
                   settings, "start"},
                  log, options.fileSizeLimit))
    throw std::runtime_error(
        fmt::format("The PostgreSQL cluster did not start; see {} and {}", log.string(), serverLog.string()));
  if (!options.isOnLoopback) Admin(fmt::format("CREATE ROLE {} LOGIN", kUser));
  if (options.isDurable) ReadyWal();
}

void PostgresCluster::MakeDatabase(const std::string& name, const std::string& from) const {
  Admin(fmt::format("CREATE DATABASE {} OWNER {}{}", name, kUser, from.empty() ? "" : " TEMPLATE " + from));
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
  StopServer();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  DismissGuardian();
}

void PostgresCluster::StopServer() const {
  RunProgram(
      {(programs_ / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-m", "immediate", "-w", "stop"},
      folder_ / "log");
}

void PostgresCluster::DismissGuardian() const {
  [[maybe_unused]] const ssize_t told = write(guardian_, "\n", 1);
  close(guardian_);
}

std::string PostgresCluster::ConnectionTo(const std::string& database) const {
  return fmt::format("host={} port={} user={} dbname={}", folder_.string(), port_, kUser, database);
}

std::vector<std::string> PostgresCluster::Admin(const std::string& sql, const std::string& database) const {
  PGconn* connection = PQconnectdb(fmt::format("host={} port={} user={} dbname={}", folder_.string(), port_,
                                               kSuperuser, database.empty() ? "postgres" : database)
                                       .c_str());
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

const char* PostgresCluster::Superuser() { return kSuperuser; }

pid_t PostgresCluster::ServerId() const {
  const std::string first = ReadFile(folder_ / "data" / "postmaster.pid").value_or("");
  return static_cast<pid_t>(std::atol(first.c_str()));
}

}  // namespace gemward
