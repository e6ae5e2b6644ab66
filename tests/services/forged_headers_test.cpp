// A real server behind a real HTTP proxy, HAProxy or nginx, that adds the player's address to X-Forwarded-For
// or to Forwarded, and players from addresses of loopback of their own who write whatever they like into
// those headers themselves: whatever they write, each is held to its own bounds, as its own address. The
// accounts are in PostgreSQL, whose locks can hold the server's requests up while a player's pile up.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>
#include "databases/test_database.h"
#include "net/backend_protocol.h"
#include "net/rooms/protocol.h"
#include "net/sockets/address.h"
#include "net/sockets/client_address.h"
#include "net/ticket.h"
#include "process/balancer.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/backend/store/database.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;

constexpr int kSignUps = 3;
constexpr int kConnections = 4;
constexpr int kRooms = 2;
constexpr int kWaiting = 8;
// Requests that each of a player's connections sends at once: fewer than one connection may keep waiting.
constexpr int kBurst = 19;
constexpr const char* kProxy = "127.0.0.20";

struct Layout {
  Balancer::Program program;
  net::ForwardingHeader header;
};

// Each adds the address that the player connected from, as docs/hosting.md sets it up for X-Forwarded-For:
// HAProxy on a line of its own, nginx at the end of the player's own lines, which it joins into one. From {2}
// at {0} to the server at {1}, which nginx takes for two, as it would two servers: it stops sending anyone to
// one that fails a request, for a while.
constexpr const char* kHaproxy = R"(defaults
  timeout connect 5s
  timeout client 60s
  timeout server 60s
  timeout tunnel 60s
frontend web
  mode http
  bind 127.0.0.1:{0}
  {3}
  default_backend servers
backend servers
  mode http
  source {2}
  server a 127.0.0.1:{1}
)";
constexpr const char* kNginx = R"(daemon off;
master_process off;
pid {4}/nginx.pid;
error_log {4}/balancer.log;
events {{}}
http {{
  access_log off;
  client_body_temp_path {4}/client_body;
  proxy_temp_path {4}/proxy;
  fastcgi_temp_path {4}/fastcgi;
  uwsgi_temp_path {4}/uwsgi;
  scgi_temp_path {4}/scgi;
  upstream servers {{
    server 127.0.0.1:{1};
    server 127.0.0.1:{1};
  }}
  map $http_upgrade $connection_upgrade {{
    default upgrade;
    ''      close;
  }}
  server {{
    listen 127.0.0.1:{0};
    location / {{
      proxy_pass http://servers;
      proxy_bind {2};
      proxy_http_version 1.1;
      proxy_set_header Host $host;
      proxy_set_header Upgrade $http_upgrade;
      proxy_set_header Connection $connection_upgrade;
      {3}
    }}
  }}
}}
)";

std::string HeaderSetting(const Layout& layout) {
  const bool isForwarded = layout.header == net::ForwardingHeader::Forwarded;
  if (layout.program == Balancer::Program::Haproxy)
    return isForwarded ? "http-request add-header Forwarded for=%[src]" : "option forwardfor";
  return isForwarded ? R"(proxy_set_header Forwarded "$http_forwarded, for=$remote_addr";)"
                     : "proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;";
}

class ForgedHeadersTest : public testing::TestWithParam<Layout> {
 protected:
  ForgedHeadersTest()
      : server(folder.path() / "server", std::nullopt,
               {"--count-loopback", "--forwarded-from", kProxy, "--forwarding-header",
                std::string(net::NameOf(GetParam().header)), "--ticket-key", KeyFile().string(),
                "--sign-ups-per-address", std::to_string(kSignUps), "--connections-per-address",
                std::to_string(kConnections), "--rooms-per-address", std::to_string(kRooms),
                "--waiting-per-address", std::to_string(kWaiting), "--database", database}) {
    const uint16_t port = net::Address::FromUrl(server.url())->port;
    const auto configuration = [&](const std::vector<uint16_t>& ports) {
      const std::string setting = HeaderSetting(GetParam());
      return GetParam().program == Balancer::Program::Haproxy
                 ? fmt::format(kHaproxy, ports[0], port, kProxy, setting)
                 : fmt::format(kNginx, ports[0], port, kProxy, setting, folder.path().string());
    };
    balancer.emplace(folder.path(), GetParam().program, configuration, 1);
    url = fmt::format("ws://127.0.0.1:{}", balancer->ports()[0]);
  }

  // A new device's sign-in on a connection of its own: the error, "" when it was answered, or "refused".
  std::string SignUp(const std::string& from, const RawClient::Opening& opening = {}) {
    try {
      RawClient client(url, net::Endpoint::Backend, from, opening);
      client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, 1);
      const std::optional<net::Message> answer = client.NextAnswer();
      if (!answer) return "no answer";
      return answer->op == protocol::kReply ? "" : JsonView(answer->body)["error"].String();
    } catch (const std::exception&) {
      return "refused";
    }
  }

  // A room made by a player of its own, on a connection of its own: "" when it was made, or why not.
  std::string CreateRoom(const std::string& from, const RawClient::Opening& opening = {}) {
    try {
      RawClient client(url, net::Endpoint::Rooms, from, opening);
      const net::Time expiry = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now()) +
                               protocol::kTicketLife;
      client.Send(net::room_op::kHello,
                  JsonObject{{"ticket", net::SignTicket(fmt::format("player{}", ++players_), expiry, key_)},
                             {"version", "1"}});
      const std::optional<net::Message> welcome = client.NextAnswer();
      if (!welcome || welcome->op != net::room_op::kWelcome) return "no welcome";
      client.Send(net::room_op::kCreate, JsonObject{{"lobby", "GameLobby"},
                                                    {"maxPlayers", 2},
                                                    {"properties", JsonObject{{"C0", 1}}},
                                                    {"settings", JsonObject{}},
                                                    {"player", JsonObject{}}});
      const std::optional<net::Message> answer = client.NextAnswer();
      if (!answer) return "no answer";
      return answer->op == net::room_op::kFailed
                 ? fmt::format("code {}", JsonView(answer->body)["code"].Int())
                 : "";
    } catch (const std::exception&) {
      return "refused";
    }
  }

  // A connection held open, once the server has answered on it; empty when it was refused.
  std::unique_ptr<RawClient> Hold(const std::string& from, const RawClient::Opening& opening = {}) {
    try {
      auto client = std::make_unique<RawClient>(url, net::Endpoint::Backend, from, opening);
      client->Send(protocol::kProperty, JsonObject{}, 1);
      return client->NextAnswer() ? std::move(client) : nullptr;
    } catch (const std::exception&) {
      return nullptr;
    }
  }

  // As Hold, once the server has seen the player's connections that were refused or closed close too.
  std::unique_ptr<RawClient> HoldOnceClosed(const std::string& from, const RawClient::Opening& opening = {}) {
    std::unique_ptr<RawClient> client = Hold(from, opening);
    for (int attempt = 0; attempt < 50 && !client; ++attempt) {
      std::this_thread::sleep_for(20ms);
      client = Hold(from, opening);
    }
    return client;
  }

  // How many of the requests that each of these connections sends at once are refused busy, when all come
  // while the server's requests are held up: behind a sign-up from `writer`, which waits for the test's own
  // lock of the accounts. The server takes in those that come meanwhile, in the order that they came, and
  // refuses at once those past the bounds; the last of each burst is one of those.
  int BusyWhileWritesWait(const std::vector<std::unique_ptr<RawClient>>& clients, const std::string& writer) {
    server::Database locker({}, database);
    locker.Begin();
    locker.Run("LOCK TABLE accounts IN ACCESS EXCLUSIVE MODE");
    RawClient waiting(url, net::Endpoint::Backend, writer);
    waiting.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, 1);
    const auto waitsForTheLock = [&] {
      server::Database::Statement count = locker.Query(
          "SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND database = "
          "(SELECT oid FROM pg_database WHERE datname = current_database())");
      return count->Step() && count->Int64(0) > 0;
    };
    for (int look = 0; look < 500 && !waitsForTheLock(); ++look) std::this_thread::sleep_for(10ms);
    if (!waitsForTheLock()) {
      ADD_FAILURE() << "The sign-up did not wait for the lock";
      return -1;
    }
    for (const auto& client : clients) {
      client->Burst([&] {
        for (int id = 2; id < 2 + kBurst; ++id) client->Send(protocol::kProperty, JsonObject{}, id);
      });
    }
    int busy = 0;
    std::vector<int> answers;
    const auto take = [&](RawClient& client) {
      const std::optional<net::Message> answer = client.NextAnswer();
      if (!answer) throw std::runtime_error("no answer");
      busy += answer->op == protocol::kRefusal && JsonView(answer->body)["error"].String() == "busy";
      return answer->id;
    };
    try {
      for (const auto& client : clients) {
        answers.push_back(0);
        for (int64_t id = 0; id != 1 + kBurst; ++answers.back()) id = take(*client);
      }
      locker.Rollback();
      EXPECT_TRUE(waiting.NextAnswer());
      for (size_t index = 0; index < clients.size(); ++index)
        for (; answers[index] < kBurst; ++answers[index]) take(*clients[index]);
    } catch (const std::exception& failure) {
      ADD_FAILURE() << failure.what();
      return -1;
    }
    return busy;
  }

  // The key that the server signs the rooms' tickets with, which the test signs them with too.
  Path KeyFile() {
    const Path file = folder.path() / "ticket.key";
    if (!WriteFile(file, key_, FileAccess::OwnerOnly)) throw std::runtime_error("no key file");
    return file;
  }

  // What went on around the balancer when a test through it failed, before the folder with its log goes.
  void TearDown() override {
    if (HasFailure() && balancer) std::cerr << balancer->Account();
  }

  TemporaryFolder folder;
  const std::string database = PostgresTestDatabaseFor(folder.path() / "accounts");
  const std::string key_ = net::NewTicketKey();
  int players_ = 0;
  ServerProcess server;
  std::optional<Balancer> balancer;
  std::string url;
};

TEST_P(ForgedHeadersTest, NothingThatAPlayerWritesLiftsItPastItsBounds) {
  std::string longXff;
  std::string longForwarded;
  for (int count = 0; count < 150; ++count) {
    longXff += "198.51.100.7, ";
    longForwarded += "for=198.51.100.7, ";
  }
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> fields;
  } forgeries[] = {
      {"an unbalanced quote", {{"X-Forwarded-For", "\""}, {"Forwarded", "for=\""}}},
      {"a quoted address", {{"X-Forwarded-For", "\"198.51.100.7"}, {"Forwarded", "for=\"198.51.100.7"}}},
      {"empty elements", {{"X-Forwarded-For", ", ,"}, {"Forwarded", ",;,"}}},
      {"a second header line",
       {{"X-Forwarded-For", "198.51.100.7"},
        {"X-Forwarded-For", "\""},
        {"Forwarded", "for=198.51.100.7"},
        {"Forwarded", "for=\""}}},
      {"unknown", {{"X-Forwarded-For", "unknown"}, {"Forwarded", "for=unknown"}}},
      {"obfuscated names",
       {{"X-Forwarded-For", "_hidden, _gazonk"}, {"Forwarded", "for=_hidden;by=_proxy, for=\"_gazonk\""}}},
      {"the proxy's own address",
       {{"X-Forwarded-For", kProxy}, {"Forwarded", fmt::format("for={}", kProxy)}}},
      {"an over-long list", {{"X-Forwarded-For", longXff + "\""}, {"Forwarded", longForwarded + "for=\""}}},
  };
  int number = 0;
  for (const auto& forgery : forgeries) {
    // A player of its own for each, whose sign-ups are spent.
    const std::string player = fmt::format("127.0.1.{}", ++number);
    for (int count = 0; count < kSignUps; ++count) ASSERT_EQ(SignUp(player), "") << forgery.name;
    const RawClient::Opening forged{"", forgery.fields};
    EXPECT_EQ(SignUp(player, forged), "too many attempts") << forgery.name;

    // Its rooms are its own.
    for (int count = 0; count < kRooms; ++count) EXPECT_EQ(CreateRoom(player), "") << forgery.name;
    EXPECT_EQ(CreateRoom(player, forged),
              fmt::format("code {}", static_cast<int>(net::RoomError::TooManyRooms)))
        << forgery.name;

    // And so are its connections, forged or not, once the server has seen the ones above close.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int count = 0; count < kConnections; ++count) {
      held.push_back(HoldOnceClosed(player, forged));
      EXPECT_TRUE(held.back()) << forgery.name << " " << count;
    }
    EXPECT_FALSE(Hold(player, forged)) << forgery.name;
    EXPECT_FALSE(Hold(player)) << forgery.name;

    // And so are the requests that it keeps waiting, over forged connections and its own at once: a player
    // that forged its way into another's count would have that one's waiting as well.
    held.resize(kConnections / 2);
    while (held.size() < kConnections) held.push_back(HoldOnceClosed(player));
    ASSERT_TRUE(std::ranges::all_of(held, [](const auto& client) { return client != nullptr; }))
        << forgery.name;
    EXPECT_EQ(BusyWhileWritesWait(held, fmt::format("127.0.2.{}", number)), kConnections * kBurst - kWaiting)
        << forgery.name;
  }
  // Lists longer than the server takes, each within what the proxy takes, are refused with an answer: a close
  // would tell nginx that the server has failed, and it would send no one there for a while.
  const RawClient::Opening tooLong{
      "", {{"X-Forwarded-For", longXff + longXff}, {"Forwarded", longForwarded + longForwarded}}};
  for (int count = 0; count < 2; ++count) EXPECT_EQ(SignUp("127.0.1.100", tooLong), "refused");
  EXPECT_EQ(SignUp("127.0.1.101"), "");
}

INSTANTIATE_TEST_SUITE_P(
    HaproxyAndNginx, ForgedHeadersTest,
    testing::Values(Layout{Balancer::Program::Haproxy, net::ForwardingHeader::XForwardedFor},
                    Layout{Balancer::Program::Haproxy, net::ForwardingHeader::Forwarded},
                    Layout{Balancer::Program::Nginx, net::ForwardingHeader::XForwardedFor},
                    Layout{Balancer::Program::Nginx, net::ForwardingHeader::Forwarded}),
    [](const testing::TestParamInfo<Layout>& info) {
      return fmt::format(
          "{}{}", info.param.program == Balancer::Program::Haproxy ? "Haproxy" : "Nginx",
          info.param.header == net::ForwardingHeader::Forwarded ? "Forwarded" : "XForwardedFor");
    });

}  // namespace
}  // namespace gemward
