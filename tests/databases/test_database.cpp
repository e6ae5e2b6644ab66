/*
 * Hands out PostgreSQL or SQLite storage for tests, chosen by an environment variable that is read
 * at each call. The PostgreSQL side rests on one cluster per process, made on first use, and a
 * folder is turned into a database name and then a connection string. The cluster object is also a
 * GoogleTest listener, so the end of a test drops the databases and forgets which folders had one.
 */
#include "databases/test_database.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "databases/postgres_cluster.h"

namespace gemward {
namespace {

class Cluster : public testing::EmptyTestEventListener {
 public:
  Cluster() : cluster_(PostgresCluster::Options{}) {
    // GoogleTest takes ownership of an appended listener, so nothing here deletes it. The cluster
    // is stopped by the exit handler instead.
    testing::UnitTest::GetInstance()->listeners().Append(this);
    std::atexit([] { Get().cluster_.Stop(); });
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

  std::string ConnectionTo(const std::string& database) const { return cluster_.ConnectionTo(database); }

  // A folder's database is named by its path, so that the test's child processes find the same one.
  std::string DatabaseFor(const Path& folder) {
    // Held while the database is made too, so that two threads asking for one folder do not both
    // try to create it.
    const std::lock_guard lock(mutex_);
    // Without a folder, process 4021 gets t_4021_1, then t_4021_2. Both forms start with t_, which
    // the clean-up looks for, and need no quoting in SQL.
    std::string name = folder.empty() ? fmt::format("t_{}_{}", getpid(), ++made_)
                                      : fmt::format("t_f{:016x}", std::hash<std::string>()(folder.string()));
    if (!folder.empty() && made_folders_.contains(name)) return name;
    try {
      cluster_.MakeDatabase(name);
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
    // Asking for the target's name first makes sure that there is a database to drop. FORCE ends
    // connections still open to it, which would otherwise make the drop fail.
    Admin(fmt::format("DROP DATABASE {} WITH (FORCE)", copy));
    cluster_.MakeDatabase(copy, source);
  }

  // The databases of a test go with it, with those that its child processes made.
  void OnTestEnd(const testing::TestInfo&) override {
    // A forked child inherits this listener, and must not drop databases that its parent is still
    // using.
    if (getpid() != owner_) return;
    {
      const std::lock_guard lock(mutex_);
      // Otherwise a later test with the same folder path would be given the name of a dropped
      // database.
      made_folders_.clear();
    }
    // An unescaped underscore matches any character in LIKE, so the pattern would also pick
    // template1.
    for (const std::string& name : Admin("SELECT datname FROM pg_database WHERE datname LIKE 't\\_%'"))
      Admin(fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", name));
  }

  std::vector<std::string> Admin(const std::string& sql, const std::string& database = {}) const {
    return cluster_.Admin(sql, database);
  }

 private:
  const pid_t owner_ = getpid();
  PostgresCluster cluster_;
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
  // Copying over an existing folder would leave behind the files that only it had.
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

std::vector<std::string> RunOnTestCluster(const std::string& sql, const std::string& database) {
  return Cluster::Get().Admin(sql, database);
}

}  // namespace gemward
