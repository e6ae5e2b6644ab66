// The server as a service: the systemd unit that runs it, and the health check that a load balancer or a
// supervisor probes.

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "databases/postgres_cluster.h"
#include "net/sockets/address.h"
#include "process/balancer.h"
#include "process/server_process.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// The whole answer to a plain HTTP request for the target, from the server at the URL on loopback.
std::string Fetch(const std::string& url, const std::string& target) {
  const std::optional<net::Address> address = net::Address::FromUrl(url);
  if (!address) return "no address";
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(address->port), .sin_addr = {}, .sin_zero = {}};
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  std::string answer;
  if (connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0) {
    const std::string request = fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", target);
    if (write(socket, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t size; (size = read(socket, buffer, sizeof(buffer))) > 0;) answer.append(buffer, size);
    }
  }
  close(socket);
  return answer;
}

// The unit with this machine's places for the unit's: the built program for the installed one.
std::string UnitHere(std::string unit) {
  const std::string installed = "/opt/gemward/gemward-server";
  unit.replace(unit.find(installed), installed.size(), (ProgramFolder() / "gemward-server").string());
  return unit;
}

// The unit's command, its continued lines joined, as words.
std::vector<std::string> CommandOf(const std::string& unit) {
  std::istringstream lines(unit);
  std::string command;
  bool isInCommand = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("ExecStart=")) {
      isInCommand = true;
      line.erase(0, std::string_view("ExecStart=").size());
    }
    if (!isInCommand) continue;
    const bool goesOn = line.ends_with('\\');
    command += (goesOn ? line.substr(0, line.size() - 1) : line) + " ";
    if (!goesOn) break;
  }
  std::istringstream words(command);
  std::vector<std::string> found;
  for (std::string word; words >> word;) found.push_back(word);
  return found;
}

// systemd takes the unit as it stands; and its command, here on loopback and without the certificate that
// loopback needs none of, serves, answers the health check, and stops with success at the unit's signal.
TEST(ServiceTest, TheUnitIsValidAndItsCommandServesAndStopsCleanlyAtItsSignal) {
  const std::optional<std::string> unit = ReadFile(GEMWARD_SERVICE_UNIT);
  ASSERT_TRUE(unit);
  EXPECT_THAT(*unit, HasSubstr("KillSignal=SIGTERM"));
  EXPECT_THAT(*unit, HasSubstr("Restart=on-failure"));
  EXPECT_THAT(*unit, HasSubstr("StateDirectory=gemward"));
  const TemporaryFolder folder;
  const Path here = folder.path() / "gemward-server.service";
  ASSERT_TRUE(WriteFile(here, UnitHere(*unit)));
  // scripts/setup installs it.
  const auto [status, said] = RunShell(fmt::format("systemd-analyze verify {}", here.string()));
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said, "") << "systemd warns of the unit";

  std::vector<std::string> command = CommandOf(UnitHere(*unit));
  ASSERT_GE(command.size(), 3u);
  ASSERT_EQ(command.front(), (ProgramFolder() / "gemward-server").string());
  Path data;
  std::vector<std::string> options;
  for (size_t at = 1; at < command.size(); ++at) {
    if (command[at] == "--data") {
      data = command[++at];
    } else if (command[at] == "--listen") {
      options.insert(options.end(), {"--listen", "127.0.0.1:0"});
      ++at;
    } else if (command[at] == "--certificate" || command[at] == "--key") {
      ++at;
    } else {
      options.push_back(command[at]);
    }
  }
  EXPECT_EQ(data, "/var/lib/gemward") << "the unit's StateDirectory";
  ServerProcess server(folder.path() / "data", std::nullopt, options);
  EXPECT_THAT(Fetch(server.url(), "/health"), HasSubstr("200 OK"));
  EXPECT_TRUE(server.Stop(SIGTERM));
}

// HAProxy's check of each server asks GET /health, and takes a server whose accounts' database does not
// answer out of the players' way, where a check of its port alone would keep sending players to it.
TEST(ServiceTest, TheHealthCheckTellsABalancerWhetherTheServerServesAndItsDatabaseAnswers) {
  const TemporaryFolder folder;
  PostgresCluster cluster({});
  cluster.MakeDatabase("health");
  ServerProcess server(folder.path() / "data", std::nullopt,
                       {"--database", cluster.ConnectionTo("health"), "--database-wait", "1"});
  const std::string answer = Fetch(server.url(), "/health");
  EXPECT_THAT(answer, HasSubstr("HTTP/1.1 200 OK"));
  EXPECT_THAT(answer, HasSubstr("serving; the accounts' database answers"));

  const uint16_t port = net::Address::FromUrl(server.url())->port;
  const Balancer balancer(
      folder.path(), Balancer::Program::Haproxy,
      [&](const std::vector<uint16_t>& ports) {
        return fmt::format(R"(global
  maxconn 100
  noreuseport
defaults
  timeout connect 5s
  timeout client 60s
  timeout server 60s
frontend players
  mode tcp
  bind 127.0.0.1:{}
  default_backend servers
backend servers
  mode tcp
  option httpchk GET /health
  http-check expect status 200
  server a 127.0.0.1:{} check inter 200ms fall 1 rise 1
)",
                           ports[0], port);
      },
      1);
  balancer.AwaitServersUp();

  cluster.Stop();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline &&
         balancer.Account().find("Server servers/a is DOWN") == std::string::npos)
    std::this_thread::sleep_for(100ms);
  EXPECT_THAT(balancer.Account(), HasSubstr("Server servers/a is DOWN"));
  EXPECT_THAT(balancer.Account(), HasSubstr("503"));
  const std::string down = Fetch(server.url(), "/health");
  EXPECT_THAT(down, HasSubstr("HTTP/1.1 503 Service Unavailable"));
  EXPECT_THAT(down, HasSubstr("serving, but the accounts' database does not answer"));
}

}  // namespace
}  // namespace gemward
