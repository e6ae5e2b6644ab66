#include <fcntl.h>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "databases/postgres_cluster.h"
#include "databases/test_database.h"
#include "net/backend_protocol.h"
#include "net/ticket.h"
#include "process/backend_player.h"
#include "process/page_blocks.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"
#include "server/settings.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using testing::HasSubstr;

using Player = BackendPlayer;

// A ranked match that the rooms seated: against the computer of a long search, or against the other player.
JsonObject MatchStart(const std::string& key, const std::string& userId, const std::string& game,
                      const std::string& opponent = {}, int enemy = 0) {
  const net::Time now = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now());
  const net::MatchReceipt receipt{.userId = userId,
                                  .room = game,
                                  .mode = 2,
                                  .opponent = opponent,
                                  .since = opponent.empty() ? now - std::chrono::hours(1) : now};
  return {
      {"battleMode", 2}, {"gameID", game}, {"enemyID", enemy}, {"receipt", net::SignReceipt(receipt, key)}};
}

JsonObject MatchReport(const std::string& game, int isWin) {
  return {{"battleMode", 2}, {"gameID", game}, {"isWin", isWin}, {"silverCoin", 20}};
}

// What each of the players does on the first server: its gifts, a match against the computer, a pack, a
// craft, a look at the shop and one of its products, and a match with the other player, with a snapshot.
void PlayADay(Player& player, const std::string& key, const std::string& userId, int index) {
  EXPECT_EQ(ErrorOf(player.Event("CLAIM_GIFT_AND_USERGIFT_V2", {{"GIFTIDLIST", JsonArray{1, 2, 3}}})), "");
  const std::string game = fmt::format("SinglePlay_{}", index);
  EXPECT_EQ(ErrorOf(player.Event("UpdatePlayerBeforeBattle", MatchStart(key, userId, game))), "");
  EXPECT_EQ(ErrorOf(player.Event("UpdatePlayerAfterBattle_2", MatchReport(game, index % 2))), "");
  EXPECT_EQ(
      ErrorOf(player.Event(
          "Gacha", {{"purchaseType", 0}, {"drawCount", 1}, {"id", 1}, {"amount", 5}, {"paidCurrency", "5"}})),
      "");
  EXPECT_EQ(ErrorOf(player.Event("CraftCardByDust", {{"targetCardId", "r_1"}, {"targetCardRarity", 0}})), "");
  const Json shops = player.Event("SHOP_GET_DATA", {{"shopIDs", JsonArray{"daily"}}});
  const JsonView shop = JsonView(shops)["shopList"].At(0);
  const auto products = shop["record"]["normalPool"].Entries();
  ASSERT_FALSE(products.empty());
  player.Event("SHOP_PRODUCT_PURCHASE", {{"shopID", "daily"},
                                         {"recordID", shop["recordID"].String()},
                                         {"productID", std::atoi(std::string(products[0].first).c_str())},
                                         {"isFree", 0},
                                         {"currencyType", 2},
                                         {"discountCode", ""}});
}

int64_t Count(server::Database& database, const std::string& table) {
  server::Database::Statement count = database.Query(fmt::format("SELECT COUNT(*) FROM {}", table));
  count->Step();
  return count->Int64(0);
}

// The database's name in a connection string of the tests.
std::string NameOf(const std::string& connection) {
  return connection.substr(connection.rfind("dbname=") + 7);
}

TEST(CopyToPostgresTest, AServerOnTheCopyServesTheAccountsWholeAndGoesOnNumberingAfterThem) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  constexpr int kPlayers = 4;
  std::vector<std::string> devices, userIds;
  std::vector<Json> records;
  {
    ServerProcess server(data);
    const std::string key = server::LoadTicketKey(data);
    std::vector<std::unique_ptr<Player>> players;
    for (int index = 0; index < kPlayers; ++index) {
      devices.push_back(protocol::NewSecret());
      players.push_back(std::make_unique<Player>(server.url(), devices.back()));
      userIds.push_back(players.back()->SignIn());
      ASSERT_FALSE(userIds.back().empty());
      PlayADay(*players.back(), key, userIds.back(), index);
    }
    // The first two meet online, and the first saves a snapshot of their match.
    const Json firstRecord = players[0]->Record();
    const Json secondRecord = players[1]->Record();
    const int first = JsonView(firstRecord)["ingameID"].Int();
    const int second = JsonView(secondRecord)["ingameID"].Int();
    ASSERT_EQ(ErrorOf(players[0]->Event("UpdatePlayerBeforeBattle",
                                        MatchStart(key, userIds[0], "room", userIds[1], second))),
              "");
    ASSERT_EQ(ErrorOf(players[1]->Event("UpdatePlayerBeforeBattle",
                                        MatchStart(key, userIds[1], "room", userIds[0], first))),
              "");
    ASSERT_EQ(ErrorOf(players[0]->Event("SaveMatchSnapshot",
                                        {{"roomID", "room"}, {"snapshotJson", "{\"turn\":3}"}})),
              "");
    for (auto& player : players) records.push_back(player->Record());
    ASSERT_TRUE(server.Stop(SIGTERM));
  }

  const std::string database = PostgresTestDatabaseFor({});
  const ProgramEnd copied = RunServerProgram({"copy-to", "--data", data.string(), "--database", database});
  ASSERT_EQ(copied.status, EXIT_SUCCESS) << copied.errors;
  {
    // Every table, row for row.
    server::Database from(data);
    server::Database to({}, database);
    const std::vector<std::string> tables = to.Tables();
    EXPECT_EQ(tables, from.Tables());
    int64_t rows = 0;
    for (const std::string& table : tables) {
      EXPECT_EQ(Count(to, table), Count(from, table)) << table;
      rows += Count(from, table);
    }
    EXPECT_GT(rows, 50);
    EXPECT_EQ(Count(to, "accounts"), kPlayers);
    EXPECT_EQ(Count(to, "snapshots"), 1);
    EXPECT_EQ(server::AuditLedger(to), std::vector<std::string>());
  }
  // Once only: a second copy finds the accounts there and leaves them as they are.
  const ProgramEnd again = RunServerProgram({"copy-to", "--data", data.string(), "--database", database});
  EXPECT_EQ(again.status, EXIT_FAILURE);
  EXPECT_THAT(again.errors, HasSubstr("holds accounts already"));

  ServerProcess server(data, std::nullopt, {"--database", database});
  const std::string key = server::LoadTicketKey(data);
  for (int index = 0; index < kPlayers; ++index) {
    Player player(server.url(), devices[index]);
    ASSERT_EQ(player.SignIn(), userIds[index]);
    EXPECT_EQ(player.Record(), records[index]) << index;
    // Before the player's next match, which drops it.
    if (index == 0) {
      const Json snapshot = player.Event("GetMatchSnapshot", {{"roomID", "room"}});
      EXPECT_EQ(JsonView(snapshot)["snapshotJson"].String(), "{\"turn\":3}");
    }
    // A search that overlapped the one paid for before the copy is spent with it.
    EXPECT_EQ(ErrorOf(player.Event("UpdatePlayerBeforeBattle",
                                   MatchStart(key, userIds[index], "SinglePlay_overlapping"))),
              "used receipt");
    // New matches, ledger rows and tokens are numbered after the copied ones.
    const std::string game = fmt::format("room_after_{}", index);
    const int other = (index + 1) % kPlayers;
    EXPECT_EQ(ErrorOf(player.Event("UpdatePlayerBeforeBattle",
                                   MatchStart(key, userIds[index], game, userIds[other],
                                              JsonView(records[other])["ingameID"].Int()))),
              "");
    EXPECT_EQ(ErrorOf(player.Event("UpdatePlayerAfterBattle_2", MatchReport(game, 1))), "");
  }
  Player newcomer(server.url(), protocol::NewSecret());
  EXPECT_FALSE(newcomer.SignIn().empty());
  EXPECT_EQ(ErrorOf(newcomer.Event("CLAIM_GIFT_AND_USERGIFT_V2", {{"GIFTIDLIST", JsonArray{1, 2, 3}}})), "");
  ASSERT_TRUE(server.Stop(SIGTERM));

  server::Database after({}, database);
  EXPECT_EQ(Count(after, "accounts"), kPlayers + 1);
  EXPECT_EQ(server::AuditLedger(after), std::vector<std::string>());
}

TEST(CopyToPostgresTest, ACopyIsRefusedWithNoAccountsWhileAServerServesThemOrWithAPasswordInTheCommand) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  const std::string database = PostgresTestDatabaseFor({});
  const ProgramEnd empty = RunServerProgram({"copy-to", "--data", data.string(), "--database", database});
  EXPECT_EQ(empty.status, EXIT_FAILURE);
  EXPECT_THAT(empty.errors, HasSubstr("holds no accounts"));

  {
    const ServerProcess server(data);
    const ProgramEnd busy = RunServerProgram({"copy-to", "--data", data.string(), "--database", database});
    EXPECT_EQ(busy.status, EXIT_FAILURE);
    EXPECT_THAT(busy.errors, HasSubstr("is in use by"));
  }
  const ProgramEnd withPassword = RunServerProgram(
      {"copy-to", "--data", data.string(), "--database", "postgresql://gemward:secret@localhost/accounts"});
  EXPECT_EQ(withPassword.status, EXIT_FAILURE);
  EXPECT_THAT(withPassword.errors, HasSubstr("holds a password"));
}

// What a command of the server prints, and its exit status.
ShellEnd Said(const std::vector<std::string>& arguments) {
  std::string command = (ProgramFolder() / "gemward-server").string();
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return RunShell(command);
}

// The folder keeps its accounts file after the move, as the way back. A server on a database that has not got
// its accounts would make their players new guests, and a backup of the folder would copy what they were
// before the move, so both refuse, and say what to run instead; back on SQLite the folder's file is the
// accounts again.
TEST(CopyToPostgresTest, AFoldersOwnAccountsAreServedFromADatabaseOnlyOnceCopiedAndBackedUpOnlyWhileInIt) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  const std::string copy = (folder.path() / "accounts.db").string();
  std::vector<std::string> devices, userIds;
  {
    const ServerProcess server(data);
    for (int index = 0; index < 3; ++index) {
      Player player(server.url(), devices.emplace_back(protocol::NewSecret()));
      userIds.push_back(player.SignIn());
    }
  }
  const auto [backedUp, saidOfIt] = Said({"backup", "--data", data.string(), "--to", copy});
  EXPECT_EQ(backedUp, EXIT_SUCCESS) << saidOfIt;
  EXPECT_THAT(saidOfIt, testing::MatchesRegex(fmt::format("Copied 3 accounts, [0-9.]+ MB, to {}\n", copy)));

  const std::string database = PostgresTestDatabaseFor({});
  const std::vector<std::string> serve = {"--listen",    "127.0.0.1:0", "--data",
                                          data.string(), "--database",  database};
  const ProgramEnd beside = RunServerProgram(serve);
  EXPECT_EQ(beside.status, EXIT_FAILURE);
  EXPECT_THAT(beside.errors,
              HasSubstr("accounts.db holds 3 accounts that the PostgreSQL database has not got"));
  EXPECT_THAT(beside.errors, HasSubstr("copy-to --data " + data.string()));

  const ProgramEnd copied = RunServerProgram({"copy-to", "--data", data.string(), "--database", database});
  ASSERT_EQ(copied.status, EXIT_SUCCESS) << copied.errors;
  {
    const ServerProcess server(data, std::nullopt, {"--database", database});
    for (size_t index = 0; index < devices.size(); ++index)
      EXPECT_EQ(Player(server.url(), devices[index]).SignIn(), userIds[index]);
    EXPECT_FALSE(Player(server.url(), protocol::NewSecret()).SignIn().empty());
    const auto [refused, saidOfRefusal] = Said({"backup", "--data", data.string(), "--to", copy});
    EXPECT_EQ(refused, EXIT_FAILURE);
    EXPECT_THAT(saidOfRefusal, HasSubstr("serves its accounts from PostgreSQL"));
    EXPECT_THAT(saidOfRefusal, HasSubstr("pg_dump"));
  }
  // Stopped, the folder's server still served it from the database.
  EXPECT_EQ(Said({"backup", "--data", data.string(), "--to", copy}).status, EXIT_FAILURE);

  { const ServerProcess server(data); }
  const auto [again, saidAgain] = Said({"backup", "--data", data.string(), "--to", copy});
  EXPECT_EQ(again, EXIT_SUCCESS) << saidAgain;
  EXPECT_THAT(saidAgain, HasSubstr("Copied 3 accounts"));
}

// A stopped server's folder of many accounts, made once for the tests that copy it: each by a player of its
// own, which claims its gifts, so that each has its ledger.
class ManyAccountsTest : public testing::Test {
 protected:
  static constexpr int kAccounts = 10000;
  // One account in so many, whose record is kept to be compared.
  static constexpr int kSampleEvery = 100;
  static constexpr int kPlayersAtOnce = 8;

  struct Sample {
    std::string device;
    std::string userId;
    Json record;
  };

  static void SetUpTestSuite() {
    folder_ = std::make_unique<TemporaryFolder>();
    ServerProcess server(Data());
    std::atomic<int> next = 0;
    std::atomic<int> failed = 0;
    std::mutex mutex;
    std::vector<std::thread> players;
    players.reserve(kPlayersAtOnce);
    for (int thread = 0; thread < kPlayersAtOnce; ++thread) {
      players.emplace_back([&] {
        for (int index = next++; index < kAccounts; index = next++) {
          const std::string device = protocol::NewSecret();
          // Spread over loopback's addresses, so that the connections' ports, each held in TIME_WAIT for a
          // minute once it closes, come from ranges of their own beside the other tests'.
          Player player(server.url(), device, fmt::format("127.0.{}.{}", 1 + index / 250, 2 + index % 250));
          const std::string userId = player.SignIn();
          if (userId.empty() ||
              !ErrorOf(player.Event("CLAIM_GIFT_AND_USERGIFT_V2", {{"GIFTIDLIST", JsonArray{1, 2, 3}}}))
                   .empty()) {
            ++failed;
            continue;
          }
          if (index % kSampleEvery != 0) continue;
          Json record = player.Record();
          const std::lock_guard lock(mutex);
          samples_.push_back({device, userId, std::move(record)});
        }
      });
    }
    for (std::thread& player : players) player.join();
    ASSERT_EQ(failed, 0);
    ASSERT_TRUE(server.Stop(SIGTERM));
    server::Database from(Data());
    ledgerRows_ = Count(from, "ledger");
    server::Database::Statement top = from.Query("SELECT MAX(request) FROM ledger");
    top->Step();
    topRequest_ = top->Int64(0);
  }

  static void TearDownTestSuite() {
    samples_.clear();
    folder_.reset();
  }

  void SetUp() override {
    ASSERT_EQ(std::ssize(samples_), kAccounts / kSampleEvery) << "the accounts were not made";
  }

  static Path Data() { return folder_->path() / "data"; }

  // The first pack drawn for coins, which books the request's rows in the ledger.
  static Json BookSomething(Player& player) {
    return player.Event(
        "Gacha", {{"purchaseType", 0}, {"drawCount", 1}, {"id", 1}, {"amount", 5}, {"paidCurrency", "5"}});
  }

  static ProgramEnd CopyTo(const std::string& database) {
    return RunServerProgram({"copy-to", "--data", Data().string(), "--database", database},
                            std::chrono::minutes(10));
  }

  // Each table holds what the folder holds, and a server on the database serves the sampled accounts as
  // they were; the requests that it books are numbered after the copied ones. The database is read as a
  // server would not until the server has booked them, since a server's start numbers them after those
  // booked, whatever has been numbered before.
  static void ExpectCopiedWholeAndServed(const std::string& database, ServerProcess& server) {
    const std::string name = NameOf(database);
    {
      server::Database from(Data());
      // But for where the running server says that it runs.
      for (const std::string& table : from.Tables())
        if (table != "servers" && table != "presence")
          EXPECT_EQ(RunOnTestCluster(fmt::format("SELECT COUNT(*) FROM {}", table), name),
                    std::vector{std::to_string(Count(from, table))})
              << table;
    }
    for (const Sample& sample : samples_) {
      Player player(server.url(), sample.device);
      ASSERT_EQ(player.SignIn(), sample.userId);
      EXPECT_EQ(player.Record(), sample.record) << sample.userId;
      EXPECT_EQ(ErrorOf(BookSomething(player)), "") << sample.userId;
    }
    ASSERT_TRUE(server.Stop(SIGTERM));
    server::Database after({}, database);
    EXPECT_EQ(Count(after, "accounts"), kAccounts);
    EXPECT_GT(Count(after, "ledger"), ledgerRows_);
    server::Database::Statement reused =
        after.Query("SELECT COUNT(*) FROM ledger WHERE request <= ?", topRequest_);
    reused->Step();
    EXPECT_EQ(reused->Int64(0), ledgerRows_) << "a request took the number of a copied one";
    EXPECT_EQ(server::AuditLedger(after), std::vector<std::string>());
  }

  static inline std::unique_ptr<TemporaryFolder> folder_;
  static inline std::vector<Sample> samples_;
  static inline int64_t ledgerRows_ = 0;
  static inline int64_t topRequest_ = 0;
};

// With a server that had started on the database before the copy, with no request yet.
TEST_F(ManyAccountsTest, AreCopiedWholeAndServedFromTheCopyAndNumberedAfter) {
  const std::string database = PostgresTestDatabaseFor({});
  server::Database before({}, database);
  const auto start = std::chrono::steady_clock::now();
  const ProgramEnd copied = CopyTo(database);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(copied.status, EXIT_SUCCESS) << copied.errors;
  fmt::print("Copied {} accounts with {} rows of their ledgers in {:.1f} s\n", kAccounts, ledgerRows_,
             took.count());
  EXPECT_GT(before.NextRequestNumber(), topRequest_);
  ServerProcess server(Data(), std::nullopt, {"--database", database});
  ExpectCopiedWholeAndServed(database, server);
}

TEST_F(ManyAccountsTest, AServerStartedOnTheDatabaseWhileTheyAreCopiedWaitsForTheCopyAndNumbersAfterIt) {
  const std::string database = PostgresTestDatabaseFor({});
  const std::string name = NameOf(database);
  std::future<ProgramEnd> copying = std::async(std::launch::async, [&] { return CopyTo(database); });
  // Under way once it holds the tables.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool isUnderWay = false;
  while (!isUnderWay && std::chrono::steady_clock::now() < deadline &&
         copying.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    isUnderWay =
        RunOnTestCluster(fmt::format("SELECT 1 FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                                     "WHERE d.datname = '{}' AND l.locktype = 'relation' "
                                     "AND l.mode = 'ExclusiveLock' AND l.granted LIMIT 1",
                                     name))
            .size() == 1;
  }
  ASSERT_TRUE(isUnderWay) << copying.get().errors;
  // Another server's, since the copy holds the folder's lock.
  const TemporaryFolder other;
  ServerProcess server(other.path() / "data", std::nullopt, {"--database", database});
  const ProgramEnd copied = copying.get();
  ASSERT_EQ(copied.status, EXIT_SUCCESS) << copied.errors;
  ExpectCopiedWholeAndServed(database, server);
}

// The shell commands of each block in the page's section under `heading`, up to the next heading: each with
// its continued lines joined and its comment dropped.
std::vector<std::vector<std::string>> BlocksOf(std::string_view heading) {
  std::vector<std::vector<std::string>> blocks;
  for (const std::string& text : BlocksOfSection(GEMWARD_HOSTING_PAGE, heading)) {
    std::istringstream lines(text);
    std::vector<std::string>& commands = blocks.emplace_back();
    std::string command;
    for (std::string line; std::getline(lines, line);) {
      if (const size_t comment = line.find(" #"); comment != std::string::npos) line.erase(comment);
      while (line.ends_with(' ')) line.pop_back();
      const bool goesOn = line.ends_with('\\');
      command += goesOn ? line.substr(0, line.size() - 1) : line;
      if (goesOn) continue;
      if (!command.empty()) commands.push_back(command);
      command.clear();
    }
  }
  return blocks;
}

// The page's commands, run as its reader runs them: on a database of another machine (a cluster of the
// test's own on 127.0.0.1, which takes the role's password), with the folders that the page names in a
// folder of the test's, and those that name no database on the database's machine, over its socket.
class PageSteps {
 public:
  static constexpr const char* kPassword = "a password of the tests";

  PageSteps() { std::filesystem::create_directories(root_.path() / "backups"); }

  static bool StartsServer(const std::string& command) {
    return command.find("scripts/serve --") != std::string::npos;
  }

  // In a shell of no terminal, whose input holds the password twice, as createuser asks for it.
  ProgramEnd Run(const std::string& command) const {
    const std::string line = Substituted(command);
    const Path log = root_.path() / "command.log";
    int input[2];
    if (pipe(input) != 0) return {127, "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
      setsid();
      const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(input[0], STDIN_FILENO);
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
      close(input[1]);
      setenv("PATH", fmt::format("{}:{}", cluster_.Programs().string(), std::getenv("PATH")).c_str(), 1);
      // The database's own socket, where no connection names another.
      setenv("PGHOST", cluster_.SocketFolder().c_str(), 1);
      setenv("PGPORT", std::to_string(cluster_.Port()).c_str(), 1);
      execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
      std::_Exit(127);
    }
    close(input[0]);
    const std::string answers = fmt::format("{0}\n{0}\n", kPassword);
    [[maybe_unused]] const ssize_t written = write(input[1], answers.data(), answers.size());
    close(input[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            fmt::format("{}\n{}", line, ReadFile(log).value_or(""))};
  }

  // A command that starts a server: it serves `play`, and is stopped after it.
  void Serve(const std::string& command, const std::function<void(ServerProcess&)>& play) const {
    std::istringstream words(Substituted(command));
    std::vector<std::string> set;
    std::string word;
    while (words >> word && word.find('=') != std::string::npos) {
      const size_t equals = word.find('=');
      setenv(word.substr(0, equals).c_str(), word.substr(equals + 1).c_str(), 1);
      set.push_back(word.substr(0, equals));
    }
    Path data;
    std::vector<std::string> options;
    while (words >> word) {
      if (word == "--data")
        words >> data;
      else
        options.push_back(word);
    }
    {
      ServerProcess server(data, std::nullopt, options);
      play(server);
      EXPECT_TRUE(server.Stop(SIGTERM)) << command;
    }
    for (const std::string& name : set) unsetenv(name.c_str());
  }

  Path Data() const { return root_.path() / "data"; }

  // The page's words for this machine's.
  std::string Substituted(std::string command) const {
    const std::vector<std::pair<std::string, std::string>> places = {
        {"sudo -u postgres ", fmt::format("env PGUSER={} ", PostgresCluster::Superuser())},
        // The folders that root makes for the servers' user are the test's own.
        {"sudo install -d -m 700 -o \"$USER\"", "install -d -m 700"},
        {"scripts/serve", (ProgramFolder() / "gemward-server").string()},
        {"db.example.org:5432", fmt::format("127.0.0.1:{}", cluster_.Port())},
        {"/var/lib/gemward", Data().string()},
        {"/etc/gemward", (root_.path() / "etc").string()},
        {"/backups", (root_.path() / "backups").string()},
        {"PASSWORD", kPassword}};
    for (const auto& [from, to] : places)
      for (size_t at = command.find(from); at != std::string::npos; at = command.find(from, at + to.size()))
        command.replace(at, from.size(), to);
    return command;
  }

 private:
  PostgresCluster cluster_{{.isOnLoopback = true}};
  TemporaryFolder root_;
};

constexpr std::string_view kSetUp = "## The accounts on PostgreSQL";

TEST(HostingPageTest, ItsStepsMakeADatabaseOfItsOwnRoleThatAServerServes) {
  const PageSteps page;
  int served = 0;
  for (const std::vector<std::string>& block : BlocksOf(kSetUp)) {
    for (const std::string& command : block) {
      if (!PageSteps::StartsServer(command)) {
        const ProgramEnd end = page.Run(command);
        ASSERT_EQ(end.status, 0) << end.errors;
        continue;
      }
      page.Serve(command, [&](ServerProcess& server) {
        Player player(server.url(), protocol::NewSecret());
        EXPECT_FALSE(player.SignIn().empty());
        EXPECT_EQ(ErrorOf(player.Event("CLAIM_GIFT_AND_USERGIFT_V2", {{"GIFTIDLIST", JsonArray{1, 2, 3}}})),
                  "");
        ++served;
      });
    }
  }
  EXPECT_EQ(served, 1);

  // Without the file of the password, the server says where the password goes. On a port of its own: the
  // usual one may be held by a server that this machine hosts, and the server listens before it connects.
  setenv("PGPASSFILE", (page.Data() / "no-such-file").c_str(), 1);
  const ProgramEnd withoutPassword =
      RunServerProgram({"--listen", "127.0.0.1:0", "--data", page.Data().string(), "--database",
                        page.Substituted("postgresql://gemward@db.example.org:5432/gemward")});
  unsetenv("PGPASSFILE");
  EXPECT_EQ(withoutPassword.status, EXIT_FAILURE);
  EXPECT_THAT(withoutPassword.errors, HasSubstr("fe_sendauth: no password supplied"));
  EXPECT_THAT(withoutPassword.errors, HasSubstr("The password goes in PGPASSWORD, or in a line"));
}

TEST(HostingPageTest, ItsStepsMoveAServersAccountsToPostgresAndBackThemUpAndRestoreThem) {
  const PageSteps page;
  std::vector<std::string> devices, userIds;
  std::vector<Json> records;
  {
    ServerProcess server(page.Data());
    for (int index = 0; index < 3; ++index) {
      devices.push_back(protocol::NewSecret());
      Player player(server.url(), devices.back());
      userIds.push_back(player.SignIn());
      EXPECT_EQ(ErrorOf(player.Event("CLAIM_GIFT_AND_USERGIFT_V2", {{"GIFTIDLIST", JsonArray{1, 2, 3}}})),
                "");
      records.push_back(player.Record());
    }
    ASSERT_TRUE(server.Stop(SIGTERM));
  }
  int served = 0;
  const auto servesThem = [&](ServerProcess& server) {
    for (size_t index = 0; index < devices.size(); ++index) {
      Player player(server.url(), devices[index]);
      ASSERT_EQ(player.SignIn(), userIds[index]);
      EXPECT_EQ(player.Record(), records[index]) << index;
    }
    ++served;
  };
  const auto run = [&](const std::string& command) {
    if (PageSteps::StartsServer(command)) return page.Serve(command, servesThem);
    const ProgramEnd end = page.Run(command);
    ASSERT_EQ(end.status, 0) << end.errors;
  };
  // The database made, and its password kept, as for a server of its own.
  for (const std::vector<std::string>& block : BlocksOf(kSetUp))
    for (const std::string& command : block)
      if (!PageSteps::StartsServer(command)) run(command);
  for (const std::vector<std::string>& block : BlocksOf("### Moving a server's accounts to PostgreSQL"))
    for (const std::string& command : block) run(command);
  ASSERT_EQ(served, 1);
  int backups = 0;
  for (const std::vector<std::string>& block : BlocksOf("## Running it")) {
    if (block.empty() || block.front().find("pg_dump") == std::string::npos) continue;
    for (const std::string& command : block) run(command);
    ++backups;
  }
  EXPECT_EQ(backups, 1);
  // The dump holds the password hashes and the tokens: its owner's alone.
  EXPECT_EQ(std::filesystem::status(page.Data().parent_path() / "backups" / "accounts.dump").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // As the page says: a server started on the restored database.
  run("PGPASSFILE=/etc/gemward/pgpass scripts/serve --data /var/lib/gemward "
      "--database postgresql://gemward@db.example.org:5432/gemward_restored");
  EXPECT_EQ(served, 2);
}

}  // namespace
}  // namespace gemward
