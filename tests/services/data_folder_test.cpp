#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "base/folder_lock.h"
#include "net/backend_protocol.h"
#include "net/ticket.h"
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
  const ProgramEnd second = RunServerProgram(ServeArguments(data), 10s);
  EXPECT_EQ(second.status, EXIT_FAILURE);
  EXPECT_THAT(second.errors, HasSubstr(fmt::format("{} is in use by process {}", data.string(), first.id())));
  EXPECT_EQ(std::ranges::count(second.errors, '\n'), 1) << second.errors;
  EXPECT_EQ(ReadFile(data / "ticket.key"), key);

  first.Stop(SIGKILL);
  const ServerProcess restarted(data);
  EXPECT_EQ(ReadFile(data / FolderLock::kFileName), fmt::format("{}\n", restarted.id()));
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
  for (int count = 0; count < 4; ++count)
    writers.push_back(std::make_unique<Writer>(server->url(), data, made, mutex));

  const Path restored = folder.path() / "restored";
  const Path copy = restored / "accounts.db";
  std::filesystem::create_directory(restored);
  int lastCount = 0;
  Made before;
  for (int backup = 0; backup < 3; ++backup) {
    std::this_thread::sleep_for(300ms);
    size_t answered = 0;
    {
      const std::lock_guard hold(mutex);
      answered = made.size();
      if (answered > 0) before = made[answered - 1];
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

TEST(DataFolderTest, ABackupOfNoAccountsOrOntoThemIsRefused) {
  const TemporaryFolder folder;
  const Path data = folder.path() / "data";
  const ProgramEnd empty =
      RunServerProgram({"backup", "--data", data.string(), "--to", (folder.path() / "copy").string()});
  EXPECT_EQ(empty.status, EXIT_FAILURE);
  EXPECT_THAT(empty.errors, HasSubstr("holds no accounts"));
  { server::Database made(data); }
  const ProgramEnd onto =
      RunServerProgram({"backup", "--data", data.string(), "--to", (data / "accounts.db").string()});
  EXPECT_EQ(onto.status, EXIT_FAILURE);
  EXPECT_THAT(onto.errors, HasSubstr("is the accounts themselves"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "copy"));
}

}  // namespace
}  // namespace gemward
