#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "base/folder_lock.h"
#include "net/backend_protocol.h"
#include "net/ticket.h"
#include "process/await.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"
#include "server/settings.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;
using testing::HasSubstr;

std::vector<std::string> ServeArguments(const Path& folder) {
  return {"--listen", "127.0.0.1:0", "--data", folder.string()};
}

TEST(DataFolderTest, ASecondServerOnTheFolderRefusesToStartAndAKilledOneLetsItGoAtOnce) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  ServerProcess first(data);
  const std::optional<std::string> key = ReadFile(data / "ticket.key");
  const ProgramEnd second = RunServerProgram(ServeArguments(data));
  EXPECT_EQ(second.status, EXIT_FAILURE);
  EXPECT_THAT(second.errors, HasSubstr(fmt::format("{} is in use by process {}", data.string(), first.id())));
  EXPECT_EQ(std::ranges::count(second.errors, '\n'), 1) << second.errors;
  EXPECT_EQ(ReadFile(data / "ticket.key"), key);

  first.Stop(SIGKILL);
  const ServerProcess restarted(data);
  EXPECT_EQ(ReadFile(data / FolderLock::kFileName), fmt::format("{}\n", restarted.id()));
}

// The lock file is the operator's to see, and may be cleared as a stale one or written over: the folder stays
// held all the same.
TEST(DataFolderTest, ALockFileRemovedOrReplacedWhileTheServerRunsLetsNoSecondServerIn) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  const Path lock = data / FolderLock::kFileName;
  const ServerProcess first(data);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"removed", [&] { std::filesystem::remove(lock); }},
      {"replaced",
       [&] {
         ASSERT_TRUE(WriteFile(folder.path() / "new-lock", "1\n"));
         std::filesystem::rename(folder.path() / "new-lock", lock);
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    const ProgramEnd second = RunServerProgram(ServeArguments(data));
    EXPECT_EQ(second.status, EXIT_FAILURE) << what;
    EXPECT_THAT(second.errors, HasSubstr(fmt::format("{} is in use by", data.string()))) << what;
  }
  RawClient client(first.url(), net::Endpoint::Backend, "127.0.0.1");
  client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, 1);
  EXPECT_TRUE(client.NextAnswer());
}

// A player's account as a writer made it.
struct Made {
  std::string deviceId;
  std::string userId;
};

// Accounts signed up one after another, each of which takes its gifts and plays a match that pays, until told
// to stop. What is answered is kept in `made`, in the order of the answers.
class Writer {
 public:
  // The match is against the computer of a long ranked search, on a receipt signed with the folder's key.
  Writer(const std::string& url, const Path& data, std::vector<Made>& made, std::mutex& mutex)
      : key_(server::LoadTicketKey(data)), thread_([this, url, &made, &mutex] {
          try {
            Write(url, made, mutex);
          } catch (const std::exception&) {
            failed_ = true;
          }
        }) {}
  ~Writer() { Stop(); }

  // True when every request was answered with a reply.
  bool Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  void Write(const std::string& url, std::vector<Made>& made, std::mutex& mutex) {
    for (int round = 0; !stop_; ++round) {
      RawClient client(url, net::Endpoint::Backend, "127.0.0.1");
      const std::string deviceId = protocol::NewSecret();
      const std::optional<net::Message> signUp =
          Ask(client, protocol::kDeviceSignIn, {{"deviceId", deviceId}});
      if (!signUp) return;
      const std::string userId(signUp->body.at("userId").as_string());
      {
        const std::lock_guard hold(mutex);
        made.push_back({deviceId, userId});
      }
      const std::string game = fmt::format("SinglePlay_backup-{}", round);
      const net::MatchReceipt receipt{.userId = userId,
                                      .room = fmt::format("backup-{}", round),
                                      .mode = 2,
                                      .since = std::chrono::time_point_cast<net::Duration>(
                                          std::chrono::system_clock::now() - std::chrono::hours(1))};
      const std::pair<const char*, JsonObject> events[] = {
          {"CLAIM_GIFT_AND_USERGIFT_V2", {{"GIFTIDLIST", JsonArray{1, 2, 3}}}},
          {"UpdatePlayerBeforeBattle",
           {{"battleMode", 2},
            {"gameID", game},
            {"enemyID", 0},
            {"receipt", net::SignReceipt(receipt, key_)}}},
          {"UpdatePlayerAfterBattle_2",
           {{"battleMode", 2}, {"gameID", game}, {"isWin", 1}, {"silverCoin", 20}}},
      };
      for (const auto& [key, attributes] : events) {
        if (!Ask(client, protocol::kEvent, {{"key", key}, {"attributes", attributes}})) return;
      }
    }
  }

  std::optional<net::Message> Ask(RawClient& client, std::string_view op, JsonObject body) {
    client.Send(op, std::move(body), ++id_);
    std::optional<net::Message> answer = client.NextAnswer();
    if (answer && answer->op == protocol::kReply && answer->id == id_) return answer;
    failed_ = true;
    return std::nullopt;
  }

  const std::string key_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> failed_ = false;
  int64_t id_ = 0;
  std::thread thread_;
};

int Count(server::Database& database, const std::string& query) {
  server::Database::Statement count = database.Query(query);
  count->Step();
  return count->Int(0);
}

int CountAccounts(server::Database& database) { return Count(database, "SELECT COUNT(*) FROM accounts"); }

TEST(DataFolderTest, BackupsTakenWhileTheServerWritesRestoreWholeAccounts) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  std::optional<ServerProcess> server(std::in_place, data);
  std::vector<Made> made;
  std::mutex mutex;
  std::vector<std::unique_ptr<Writer>> writers;
  writers.reserve(4);
  for (int count = 0; count < 4; ++count)
    writers.push_back(std::make_unique<Writer>(server->url(), data, made, mutex));

  const Path restored = folder.path() / "restored";
  const Path copy = restored / "accounts.db";
  std::filesystem::create_directory(restored);
  const auto madeCount = [&] {
    const std::lock_guard hold(mutex);
    return made.size();
  };
  int lastCount = 0;
  Made before;
  for (int backup = 0; backup < 3; ++backup) {
    // Each copy is taken once the writers have answered more: at first, once one of them has started its
    // second account and so has had its first one's payments answered.
    const size_t wanted = std::max(writers.size() + 1, madeCount() + 1);
    ASSERT_TRUE(Await([&] { return madeCount() >= wanted; })) << wanted << " accounts were not answered";
    size_t answered = 0;
    {
      const std::lock_guard hold(mutex);
      answered = made.size();
      before = made[answered - 1];
    }
    const ProgramEnd end = RunServerProgram({"backup", "--data", data.string(), "--to", copy.string()});
    ASSERT_EQ(end.status, EXIT_SUCCESS) << end.errors;
    EXPECT_EQ(std::filesystem::status(copy).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The copy is one moment's: whatever was answered before it began, and every balance with its book.
    server::Database database(restored);
    EXPECT_EQ(database.Damage(), "");
    const int count = CountAccounts(database);
    EXPECT_GE(count, std::max<int>(answered, lastCount)) << "backup " << backup;
    EXPECT_EQ(server::AuditLedger(database), std::vector<std::string>()) << "backup " << backup;
    EXPECT_GT(Count(database, "SELECT COUNT(*) FROM ledger WHERE cause <> 'opening'"), 0);
    lastCount = count;
  }
  ASSERT_TRUE(Await([&] { return madeCount() > static_cast<size_t>(lastCount); }))
      << "no account was answered after the last copy";
  for (auto& writer : writers) EXPECT_TRUE(writer->Stop());
  ASSERT_FALSE(before.deviceId.empty());
  // The writes went on throughout, and the last copy is not the accounts as they stand now.
  server::Database now(data);
  EXPECT_GT(CountAccounts(now), lastCount);

  // A server on the copy knows an account that was answered before the copy.
  server.reset();
  const ServerProcess onTheCopy(restored);
  RawClient client(onTheCopy.url(), net::Endpoint::Backend, "127.0.0.1");
  client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", before.deviceId}}, 1);
  const std::optional<net::Message> signIn = client.NextAnswer();
  ASSERT_TRUE(signIn);
  EXPECT_EQ(signIn->body.at("userId").as_string(), before.userId);
}

TEST(DataFolderTest, ABackupOfNoAccountsIsRefused) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  const ProgramEnd empty =
      RunServerProgram({"backup", "--data", data.string(), "--to", (folder.path() / "copy").string()});
  EXPECT_EQ(empty.status, EXIT_FAILURE);
  EXPECT_THAT(empty.errors, HasSubstr("holds no accounts"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "copy"));
}

// A data folder that cannot be made, as under a folder of root's for a server started by its user, stops the
// server saying why. Under a file, since the tests may run as root.
TEST(DataFolderTest, ADataFolderThatCannotBeMadeIsRefusedWithTheReason) {
  const TemporaryFolder folder;
  ASSERT_TRUE(WriteFile(folder.path() / "file", "x"));
  const Path data = folder.path() / "file" / "data";
  const ProgramEnd end = RunServerProgram(ServeArguments(data));
  EXPECT_EQ(end.status, EXIT_FAILURE);
  EXPECT_THAT(end.errors, HasSubstr(fmt::format("Cannot make {}: Not a directory", data.string())));
}

// A copy written into the data folder could take the place of the accounts' journal, the accounts or the lock
// of the server that runs there, by whatever path it is named: it is refused, and nothing answered is lost.
// A copy named by a folder elsewhere is refused too, saying so.
TEST(DataFolderTest, ABackupIntoTheDataFolderOrOntoAFolderIsRefusedAndTheServersAccountsStayWhole) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  std::optional<ServerProcess> server(std::in_place, data);
  std::vector<std::pair<std::string, std::string>> accounts;
  {
    RawClient client(server->url(), net::Endpoint::Backend, "127.0.0.1");
    for (int count = 0; count < 30; ++count) {
      const std::string deviceId = protocol::NewSecret();
      client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", deviceId}}, count + 1);
      const std::optional<net::Message> signUp = client.NextAnswer();
      ASSERT_TRUE(signUp && signUp->op == protocol::kReply);
      accounts.emplace_back(deviceId, signUp->body.at("userId").as_string());
    }
  }
  ASSERT_TRUE(std::filesystem::exists(data / "accounts.db-wal"));
  std::filesystem::create_directory(data / "inner");
  std::filesystem::create_directory_symlink(data, folder.path() / "link");
  const Path targets[] = {
      data / "accounts.db",
      data / "accounts.db-wal",
      data / FolderLock::kFileName,
      data / "inner" / "copy.db",
      folder.path() / "link" / "accounts.db-wal",
      data / ".." / "data" / "accounts.db-wal",
      data,
  };
  for (const Path& target : targets) {
    const ProgramEnd end = RunServerProgram({"backup", "--data", data.string(), "--to", target.string()});
    EXPECT_EQ(end.status, EXIT_FAILURE) << target;
    EXPECT_THAT(end.errors, HasSubstr("is in the data folder")) << target;
  }
  EXPECT_FALSE(std::filesystem::exists(data / "inner" / "copy.db"));
  const Path backups = folder.path() / "backups";
  std::filesystem::create_directory(backups);
  const ProgramEnd ontoFolder =
      RunServerProgram({"backup", "--data", data.string(), "--to", backups.string()});
  EXPECT_EQ(ontoFolder.status, EXIT_FAILURE);
  EXPECT_THAT(ontoFolder.errors, HasSubstr(backups.string() + " is a folder that exists"));
  EXPECT_TRUE(std::filesystem::is_empty(backups));

  server->Stop(SIGKILL);
  server.emplace(data);
  RawClient client(server->url(), net::Endpoint::Backend, "127.0.0.1");
  int known = 0;
  for (const auto& [deviceId, userId] : accounts) {
    client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", deviceId}}, ++known);
    const std::optional<net::Message> signIn = client.NextAnswer();
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->body.at("userId").as_string(), userId);
  }
}

// What libpq cannot read it quotes, password and all, and the operator's error goes to logs and terminals:
// the fault is named, the string never shown.
TEST(DataFolderTest, ADatabaseThatCannotBeReadIsNamedByItsFaultAndNeverShown) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  { server::Database made(data); }
  const struct {
    const char* connection;
    const char* fault;
  } cases[] = {
      {"postgresql://gemward:hunter2@[::1/gemward",
       R"(looking for matching "]" in IPv6 host address in URI)"},
      {"postgresql://gemward:hun%zzter2@localhost/gemward", "invalid percent-encoded token"},
      {"postgresql://gemward:hunter2@localhost/gemward?hunter2", "missing key/value separator"},
      {"postgresq://gemward:hunter2@localhost", R"(missing "=" after ... in connection info string)"},
      {"host=localhost hunter2", R"(missing "=" after ... in connection info string)"},
      {"host=localhost password='hunter2", "unterminated quoted string"},
      {R"(hunt"er2: "x=1)", R"(missing "=" after ... in connection info string)"},
  };
  for (const auto& [connection, fault] : cases) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"--listen", "127.0.0.1:0", "--data", data.string(), "--database",
                                   connection},
          std::vector<std::string>{"copy-to", "--data", data.string(), "--database", connection}}) {
      const ProgramEnd end = RunServerProgram(command, 10s);
      EXPECT_EQ(end.status, EXIT_FAILURE) << connection;
      EXPECT_THAT(end.errors, HasSubstr("The PostgreSQL connection string is not valid")) << connection;
      EXPECT_THAT(end.errors, HasSubstr(fault)) << end.errors;
      EXPECT_THAT(end.errors, testing::Not(HasSubstr("hunter2"))) << end.errors;
      EXPECT_THAT(end.errors, testing::Not(HasSubstr("er2"))) << end.errors;
    }
  }
}

}  // namespace
}  // namespace gemward
