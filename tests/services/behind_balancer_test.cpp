// Two real servers on one PostgreSQL database behind a real HAProxy or nginx, which passes TCP on with the
// PROXY protocol's header (from HAProxy, version 1 to one server and version 2 to the other) and WebSocket on
// with X-Forwarded-For, and players from several addresses of loopback: each is held to its own bounds,
// however many share the balancer, and no player names another address to escape them.

#include <fmt/format.h>

#include <csignal>
#include <iostream>

#include <gtest/gtest.h>
#include "base/log.h"
#include "databases/test_database.h"
#include "net/backend_protocol.h"
#include "net/sockets/address.h"
#include "net/ticket.h"
#include "process/balancer.h"
#include "process/raw_client.h"
#include "process/server_process.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;

constexpr int kSignUps = 3;
constexpr int kConnections = 12;
constexpr const char* kWebProxy = "127.0.0.20";

// The balancer's configurations, as docs/hosting.md gives them, on loopback: one way in that passes TCP on
// with the PROXY protocol's header, at {0}, and one that passes WebSocket on with X-Forwarded-For from {4},
// at {1}, to the servers at {2} and {3}. HAProxy shares no port with another that listens on it too.
constexpr const char* kHaproxy = R"(global
  maxconn 4000
  noreuseport
defaults
  timeout connect 5s
  timeout client 60s
  timeout server 60s
  timeout tunnel 60s
frontend players
  mode tcp
  bind 127.0.0.1:{0}
  default_backend servers
backend servers
  mode tcp
  balance roundrobin
  server a 127.0.0.1:{2} send-proxy check check-send-proxy inter 500ms
  server b 127.0.0.1:{3} send-proxy-v2 check check-send-proxy inter 500ms
frontend web
  mode http
  bind 127.0.0.1:{1}
  option forwardfor
  default_backend web_servers
backend web_servers
  mode http
  balance roundrobin
  source {4}
  server a 127.0.0.1:{2} check inter 500ms
  server b 127.0.0.1:{3} check inter 500ms
)";
constexpr const char* kNginx = R"(daemon off;
master_process off;
pid {5}/nginx.pid;
error_log {5}/balancer.log;
load_module /usr/lib/nginx/modules/ngx_stream_module.so;
events {{}}
stream {{
  upstream gemward {{
    least_conn;
    server 127.0.0.1:{2};
    server 127.0.0.1:{3};
  }}
  server {{
    listen 127.0.0.1:{0};
    proxy_pass gemward;
    proxy_protocol on;
    proxy_timeout 1h;
  }}
}}
http {{
  access_log off;
  client_body_temp_path {5}/client_body;
  proxy_temp_path {5}/proxy;
  fastcgi_temp_path {5}/fastcgi;
  uwsgi_temp_path {5}/uwsgi;
  scgi_temp_path {5}/scgi;
  upstream gemward {{
    least_conn;
    server 127.0.0.1:{2};
    server 127.0.0.1:{3};
  }}
  map $http_upgrade $connection_upgrade {{
    default upgrade;
    ''      close;
  }}
  server {{
    listen 127.0.0.1:{1};
    location / {{
      proxy_pass http://gemward;
      proxy_bind {4};
      proxy_http_version 1.1;
      proxy_set_header Host $host;
      proxy_set_header Upgrade $http_upgrade;
      proxy_set_header Connection $connection_upgrade;
      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
      proxy_read_timeout 1h;
      proxy_send_timeout 1h;
    }}
  }}
}}
)";

std::string SignUp(RawClient& client, int64_t id = 1) {
  client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, id);
  const std::optional<net::Message> answer = client.NextAnswer();
  if (!answer) return "no answer";
  return answer->op == protocol::kReply ? "" : JsonView(answer->body)["error"].String();
}

// A new device's sign-in on a connection of its own: the error, "" when it was answered, or "refused".
std::string SignUp(const std::string& url, const std::string& from, const RawClient::Opening& opening = {}) {
  try {
    RawClient client(url, net::Endpoint::Backend, from, opening);
    return SignUp(client);
  } catch (const std::exception&) {
    return "refused";
  }
}

// What a balancer on loopback sends ahead of a connection from `client`, an IPv6 address.
RawClient::Opening FromV6(const std::string& client) {
  return {fmt::format("PROXY TCP6 {} ::1 40000 7440\r\n", client)};
}

class BehindBalancerTest : public testing::TestWithParam<Balancer::Program> {
 protected:
  BehindBalancerTest() {
    const Path keyFile = folder.path() / "ticket.key";
    if (!WriteFile(keyFile, net::NewTicketKey(), FileAccess::OwnerOnly))
      throw std::runtime_error("no key file");
    const std::string database = PostgresTestDatabaseFor(folder.path() / "accounts");
    for (int index = 0; index < 2; ++index) {
      std::vector<std::string> options = {"--database",
                                          database,
                                          "--ticket-key",
                                          keyFile.string(),
                                          "--region",
                                          index == 0 ? "asia" : fmt::format("asia={}", servers[0]->url()),
                                          "--count-loopback",
                                          "--proxy-protocol-from",
                                          "127.0.0.1",
                                          "--forwarded-from",
                                          kWebProxy,
                                          "--sign-ups-per-address",
                                          std::to_string(kSignUps),
                                          "--connections-per-address",
                                          std::to_string(kConnections),
                                          "--waiting-per-address",
                                          "8"};
      servers.push_back(std::make_unique<ServerProcess>(folder.path() / fmt::format("server-{}", index),
                                                        std::nullopt, options));
    }
    const auto portOf = [&](int index) { return net::Address::FromUrl(servers[index]->url())->port; };
    const auto configuration = [&](const std::vector<uint16_t>& ports) {
      return GetParam() == Balancer::Program::Haproxy
                 ? fmt::format(kHaproxy, ports[0], ports[1], portOf(0), portOf(1), kWebProxy)
                 : fmt::format(kNginx, ports[0], ports[1], portOf(0), portOf(1), kWebProxy,
                               folder.path().string());
    };
    balancer.emplace(folder.path(), GetParam(), configuration, 2);
    tcpUrl = fmt::format("ws://127.0.0.1:{}", balancer->ports()[0]);
    webUrl = fmt::format("ws://127.0.0.1:{}", balancer->ports()[1]);
  }

  static std::string Player(int number) { return fmt::format("127.0.0.{}", number); }

  // What went on around the balancer when a test through it failed, before the folder with its log goes.
  void TearDown() override {
    if (HasFailure() && balancer) std::cerr << balancer->Account();
  }

  TemporaryFolder folder;
  std::vector<std::unique_ptr<ServerProcess>> servers;
  std::optional<Balancer> balancer;
  std::string tcpUrl;
  std::string webUrl;
};

TEST_P(BehindBalancerTest, EachPlayerHasItsOwnBoundsAndNoneNamesAnother) {
  // Each player's sign-ups are its own, counted in the database whichever server each reached, through either
  // way in.
  for (const auto& [url, number] : {std::pair(tcpUrl, 2), {tcpUrl, 3}, {webUrl, 4}, {webUrl, 5}}) {
    for (int count = 0; count < kSignUps; ++count)
      EXPECT_EQ(SignUp(url, Player(number)), "") << url << " " << number << " " << count;
    EXPECT_EQ(SignUp(url, Player(number)), "too many attempts") << url << " " << number;
  }

  // Player 2 has spent its sign-ups, and says that it is another in every way it can: none gets it another.
  const std::string other = Player(9);
  const std::string line = fmt::format("PROXY TCP4 {} 127.0.0.1 40000 7440\r\n", other);
  const std::string direct = servers[0]->url();
  const struct {
    const char* name;
    std::string url;
    RawClient::Opening opening;
    const char* answer;
  } forgeries[] = {
      {"a forwarding header through the balancer",
       tcpUrl,
       {"", {{"X-Forwarded-For", other}}},
       "too many attempts"},
      {"a forwarding header through the proxy",
       webUrl,
       {"", {{"X-Forwarded-For", other}}},
       "too many attempts"},
      {"the other forwarding header through the proxy",
       webUrl,
       {"", {{"Forwarded", "for=" + other}}},
       "too many attempts"},
      {"a PROXY line through the balancer", tcpUrl, {line}, "refused"},
      {"a PROXY line to a server", direct, {line}, "refused"},
      {"a forwarding header to a server", direct, {"", {{"X-Forwarded-For", other}}}, "too many attempts"},
  };
  for (const auto& forgery : forgeries)
    EXPECT_EQ(SignUp(forgery.url, Player(2), forgery.opening), forgery.answer) << forgery.name;
  // Player 9's own are all there.
  EXPECT_EQ(SignUp(tcpUrl, other), "");

  // An IPv6 line or machine is one address however many of its /64 it takes, on either server; the next /64
  // is another's.
  for (int count = 0; count < kSignUps; ++count) {
    EXPECT_EQ(
        SignUp(servers[count % 2]->url(), "127.0.0.1", FromV6(fmt::format("2001:db8:5:5::{}", count + 1))),
        "")
        << count;
  }
  EXPECT_EQ(SignUp(servers[1]->url(), "127.0.0.1", FromV6("2001:db8:5:5:ffff:ffff:ffff:ffff")),
            "too many attempts");
  EXPECT_EQ(SignUp(servers[0]->url(), "127.0.0.1", FromV6("2001:db8:5:6::1")), "");

  // One player holds as many connections as one address may on each server, and floods them with more
  // requests than they keep waiting for one address; the others connect, and are served, meanwhile.
  std::vector<std::unique_ptr<RawClient>> flood;
  flood.reserve(size_t{2} * kConnections);
  for (int index = 0; index < 2 * kConnections; ++index)
    flood.push_back(
        std::make_unique<RawClient>(index % 2 ? webUrl : tcpUrl, net::Endpoint::Backend, Player(6)));
  EXPECT_EQ(SignUp(tcpUrl, Player(6)), "refused");
  EXPECT_EQ(SignUp(webUrl, Player(6)), "refused");
  int busy = 0;
  for (int round = 0; round < 3; ++round) {
    for (auto& client : flood) {
      client->Burst([&] {
        for (int count = 0; count < 19; ++count)
          client->Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, count + 1);
      });
    }
    for (const int number : {7, 8})
      EXPECT_EQ(SignUp(round % 2 ? webUrl : tcpUrl, Player(number)), "") << round << " " << number;
    for (auto& client : flood) {
      for (int count = 0; count < 19; ++count) {
        const std::optional<net::Message> answer = client->NextAnswer();
        ASSERT_TRUE(answer);
        busy += JsonView(answer->body)["error"].String() == "busy";
      }
    }
  }
  // The flood did meet its bound.
  EXPECT_GT(busy, 0);
}

// A bound of no sign-ups makes no account from an address that is counted, and stops nothing else: the
// server goes on serving, and loopback, which is not counted, still signs up.
TEST(SignUpBoundTest, NoneAllowsNoneAndTheServerGoesOn) {
  const TemporaryFolder folder;
  ServerProcess server(folder.path(), std::nullopt,
                       {"--proxy-protocol-from", "127.0.0.1", "--sign-ups-per-address", "0"});
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(SignUp(server.url(), "127.0.0.1", {"PROXY TCP4 198.51.100.1 127.0.0.1 40000 7440\r\n"}),
              "too many attempts");
    EXPECT_EQ(SignUp(server.url(), "127.0.0.1", FromV6("2001:db8::1")), "too many attempts");
  }
  EXPECT_EQ(SignUp(server.url(), "127.0.0.2"), "");
  EXPECT_TRUE(server.Stop(SIGTERM));
}

INSTANTIATE_TEST_SUITE_P(HaproxyAndNginx, BehindBalancerTest,
                         testing::Values(Balancer::Program::Haproxy, Balancer::Program::Nginx),
                         [](const testing::TestParamInfo<Balancer::Program>& info) {
                           return info.param == Balancer::Program::Haproxy ? "Haproxy" : "Nginx";
                         });

}  // namespace
}  // namespace gemward
