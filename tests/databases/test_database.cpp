#include "databases/test_database.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace gemward {
namespace {

// The cluster listens on no address, only on the socket in its folder, so the number names no more than
// that socket and cannot meet another cluster's.
constexpr int kPort = 5433;
constexpr const char* kUser = "gemward";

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

// Runs the program and waits for it; true when it succeeded. PostgreSQL refuses to run as root, so there it
// runs as nobody.
bool RunProgram(std::vector<std::string> arguments, const Path& log) {
  if (geteuid() == 0) arguments.insert(arguments.begin(), {"runuser", "-u", "nobody", "--"});
  const pid_t child = fork();
  if (child == 0) {
    const std::string output = log.string();
    if (!freopen(output.c_str(), "a", stdout) || !freopen(output.c_str(), "a", stderr)) std::_Exit(126);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Cluster : public testing::EmptyTestEventListener {
 public:
  Cluster() : programs_(ServerPrograms()) {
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
    if (!RunProgram({(programs_ / "initdb").string(), "-D", data.string(), "-U", kUser, "--auth=trust",
                     "--encoding=UTF8", "--no-locale", "--no-sync"},
                    log))
      throw std::runtime_error(fmt::format("initdb failed; see {}", log.string()));
    // Nothing in it outlives the process, so nothing need reach the disk.
    const std::string options = fmt::format(
        "-c listen_addresses='' -k {} -p {} -c fsync=off -c synchronous_commit=off -c full_page_writes=off "
        "-c max_connections=200",
        folder_.string(), kPort);
    // The server writes its own log, as the user that it runs as.
    const Path serverLog = folder_ / "server.log";
    if (!RunProgram({(programs_ / "pg_ctl").string(), "-D", data.string(), "-l", serverLog.string(), "-w",
                     "-o", options, "start"},
                    log))
      throw std::runtime_error(fmt::format("The PostgreSQL cluster did not start; see {} and {}",
                                           log.string(), serverLog.string()));
    testing::UnitTest::GetInstance()->listeners().Append(this);
    std::atexit([] { Get().Stop(); });
  }

  // Made once: a cluster that cannot be made fails every test that needs it, with the same message.
  static Cluster& Get() {
    static Cluster* cluster = nullptr;
    static std::string failure;
    if (!cluster && failure.empty()) {
      try {
        cluster = new Cluster();
      } catch (const std::exception& error) {
        failure = error.what();
      }
    }
    if (!cluster) throw std::runtime_error(failure);
    return *cluster;
  }

  std::string ConnectionTo(const std::string& database) const {
    return fmt::format("host={} port={} user={} dbname={}", folder_.string(), kPort, kUser, database);
  }

  // A folder's database is named by its path, so that the test's child processes find the same one.
  std::string DatabaseFor(const Path& folder) {
    const std::lock_guard lock(mutex_);
    const std::string name = folder.empty()
                                 ? fmt::format("t_{}_{}", getpid(), ++made_)
                                 : fmt::format("t_f{:016x}", std::hash<std::string>()(folder.string()));
    if (!folder.empty() && made_folders_.contains(name)) return name;
    try {
      Admin(fmt::format("CREATE DATABASE {}", name));
    } catch (const std::exception&) {
      // Made by another process of the test in the meantime.
      if (Admin(fmt::format("SELECT 1 FROM pg_database WHERE datname = '{}'", name)).empty()) throw;
    }
    if (!folder.empty()) made_folders_.insert(name);
    return name;
  }

  void Copy(const Path& from, const Path& to) {
    const std::string source = DatabaseFor(from);
    const std::string copy = DatabaseFor(to);
    Admin(fmt::format("DROP DATABASE {} WITH (FORCE)", copy));
    Admin(fmt::format("CREATE DATABASE {} TEMPLATE {}", copy, source));
  }

  // The databases of a test go with it, with those that its child processes made.
  void OnTestEnd(const testing::TestInfo&) override {
    if (getpid() != owner_) return;
    {
      const std::lock_guard lock(mutex_);
      made_folders_.clear();
    }
    for (const std::string& name : Admin("SELECT datname FROM pg_database WHERE datname LIKE 't\\_%'"))
      Admin(fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", name));
  }

  // The first column of each row.
  std::vector<std::string> Admin(const std::string& sql) const {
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

 private:
  void Stop() {
    if (getpid() != owner_) return;
    RunProgram(
        {(programs_ / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-m", "immediate", "-w", "stop"},
        folder_ / "log");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const pid_t owner_ = getpid();
  Path programs_;
  Path folder_;
  std::mutex mutex_;
  int made_ = 0;
  std::set<std::string> made_folders_;
};

}  // namespace

constexpr const char* kEngineVariable = "GEMWARD_TEST_DATABASE";

bool TestsUsePostgres() {
  const char* engine = std::getenv(kEngineVariable);
  return engine && std::string_view(engine) == "postgresql";
}

void UsePostgresInTests() { setenv(kEngineVariable, "postgresql", 1); }

std::string TestDatabaseFor(const Path& folder) {
  if (!TestsUsePostgres()) return {};
  return PostgresTestDatabaseFor(folder);
}

std::string PostgresTestDatabaseFor(const Path& folder) {
  Cluster& cluster = Cluster::Get();
  return cluster.ConnectionTo(cluster.DatabaseFor(folder));
}

void CopyTestDatabase(const Path& from, const Path& to) {
  if (TestsUsePostgres()) {
    Cluster::Get().Copy(from, to);
    return;
  }
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

void RunOnTestCluster(const std::string& sql) { Cluster::Get().Admin(sql); }

}  // namespace gemward
