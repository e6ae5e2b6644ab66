// What an operator is told at a server's start that cannot go on, and as it starts and stops: each refusal
// names what is wrong and the flag or file that changes it, and a server that runs says where its data is.

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "certificates/certificate.h"
#include "databases/postgres_cluster.h"
#include "process/server_process.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// A port of loopback that this holds, as another program would.
class HeldPort {
 public:
  HeldPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof(address);
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket_, 1) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("Cannot hold a port");
    port_ = ntohs(address.sin_port);
  }
  ~HeldPort() { close(socket_); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

// The environment's variable unset while this lives.
class Unset {
 public:
  explicit Unset(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
    unsetenv(name);
  }
  ~Unset() {
    if (value_) setenv(name_, value_->c_str(), 1);
  }
  Unset(const Unset&) = delete;
  Unset& operator=(const Unset&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

TEST(OperatorMessagesTest, AStartThatCannotGoOnSaysWhatIsWrongAndWhatToChange) {
  const TemporaryFolder folder;
  const std::string data = (folder.path() / "data").string();
  std::filesystem::create_directory(data);
  const std::string copy = (folder.path() / "copy.db").string();
  const Path own = WriteCertificate(folder.path() / "own.pem", "localhost");
  const Path other = WriteCertificate(folder.path() / "other.pem", "localhost");
  const Path notPem = folder.path() / "not.pem";
  ASSERT_TRUE(WriteFile(notPem, "not a certificate"));
  const HeldPort held;
  PostgresCluster cluster({});
  // Made by the superuser, whose schema public the servers' role may not write in.
  cluster.Admin("CREATE DATABASE not_owned");

  const auto serving = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--data", data};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const std::string wait =
      "--database-wait: takes seconds from 0.1 to 86,400 (a day, which serves for no bound)";
  const struct {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      // Numbers that cannot mean what they say, each with its flag and its real range.
      {serving({"--max-rooms", "-1"}), "--max-rooms: takes a whole number from 1 to 1,000,000, not -1"},
      {serving({"--max-rooms", "010"}), "--max-rooms: takes a whole number from 1 to 1,000,000, not 010"},
      {serving({"--rooms-per-player", "0"}),
       "--rooms-per-player: takes a whole number from 1 to 1,000, not 0"},
      {serving({"--rooms-per-address", "-1"}),
       "--rooms-per-address: takes a whole number from 1 to 1,000,000, not -1"},
      {serving({"--sign-ups-per-address", "-3"}),
       "--sign-ups-per-address: takes a whole number from 0 to 100,000, not -3"},
      {serving({"--waiting-per-address", "18446744073709551616"}),
       "--waiting-per-address: takes a whole number from 1 to 100,000, not 18446744073709551616"},
      {serving({"--connections-per-address", "50001"}),
       "--connections-per-address: takes a whole number from 1 to 50,000, not 50001"},
      {serving({"--connections-per-address", "+5"}), "--connections-per-address: takes a whole number"},
      {serving({"--clock-ahead", "-5"}), "--clock-ahead: takes a whole number from 0 to 5,256,000, not -5"},
      {serving({"--database-wait", "0"}), wait + ", not 0"},
      {serving({"--database-wait", "0.0001"}), wait + ", not 0.0001"},
      {serving({"--database-wait", "05"}), wait + ", not 05"},
      {serving({"--database-wait", "1e3"}), wait + ", not 1e3"},
      {serving({"--database-wait", "nan"}), wait + ", not nan"},
      {serving({"--database-wait", std::string(400, '9')}), wait + ", not 99999999999999999999 "},
      // Proxies that would let anyone name any address.
      {serving({"--forwarded-from", "0.0.0.0/0"}),
       "--forwarded-from 0.0.0.0/0 trusts every client to name its own address"},
      {serving({"--proxy-protocol-from", "10.0.0.0/8", "--proxy-protocol-from", "::/0"}),
       "--proxy-protocol-from ::/0 trusts every client to name its own address"},
      {serving({"--forwarded-from", "10.0.0.0/08"}), "\"10.0.0.0/08\" is not an address or a network"},
      // An option before the subcommand is taken or refused, never dropped.
      {{"--listen", "127.0.0.1:0", "backup", "--to", copy},
       "--listen is not an option of backup, which takes --data and --to"},
      {{"--data", data, "backup", "--data", data, "--to", copy},
       "--data is given both before and after backup: give it once"},
      {{"--data", data, "copy-to"}, "copy-to needs --database"},
      {{"--data", data, "backup", "--to", copy}, data + " holds no accounts"},
      // What the machine or its files refuse.
      {serving({"--listen", fmt::format("127.0.0.1:{}", held.port())}),
       fmt::format("Cannot listen on 127.0.0.1:{}: another program holds that port already. Stop it, or give "
                   "this server another with --listen HOST:PORT",
                   held.port())},
      {serving({"--certificate", notPem.string(), "--key", own.string()}),
       fmt::format("{} (--certificate) holds no certificate chain in PEM", notPem.string())},
      {serving({"--certificate", own.string(), "--key", notPem.string()}),
       fmt::format("{} (--key) holds no private key in PEM", notPem.string())},
      {serving({"--certificate", own.string(), "--key", other.string()}),
       fmt::format("{} (--key) is not the key of the certificate in {} (--certificate)", other.string(),
                   own.string())},
      // A database that takes the connection and says nothing, which libpq reports with nothing after its
      // "failed:".
      {serving({"--listen", "127.0.0.1:0", "--database-wait", "0.1", "--database",
                fmt::format("postgresql://gemward@127.0.0.1:{}/gemward", held.port())}),
       fmt::format(
           "The PostgreSQL database cannot be reached: connection to server at \"127.0.0.1\", port {} "
           "failed: it did not answer within --database-wait",
           held.port())},
      {serving({"--listen", "127.0.0.1:0", "--database", cluster.ConnectionTo("not_owned")}),
       "The role gemward may not make or change the accounts' tables in the database not_owned: make it the "
       "owner (ALTER DATABASE not_owned OWNER TO gemward"},
  };
  for (const auto& test : cases) {
    const ProgramEnd end = RunServerProgram(test.arguments, 30s);
    const std::string given = fmt::format("{}", fmt::join(test.arguments, " "));
    EXPECT_TRUE(end.status > 0 && end.status < 128) << given << ": " << end.status << " " << end.errors;
    EXPECT_THAT(end.errors, HasSubstr(test.said)) << given;
  }

  // Without a home there is no default data folder, rather than one where the server happens to start.
  const Unset home("HOME");
  const Unset xdg("XDG_DATA_HOME");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--listen", "127.0.0.1:0"}, {"backup", "--to", copy}}) {
    const ProgramEnd end = RunServerProgram(arguments, 30s);
    EXPECT_EQ(end.status, 1) << end.errors;
    EXPECT_THAT(end.errors,
                HasSubstr("HOME is not set, so there is no default data folder: give one with --data"));
  }
}

// A server names the folder that it serves as it starts, and stops cleanly at SIGHUP as at SIGTERM, its log's
// lines dated.
TEST(OperatorMessagesTest, AServerNamesItsFolderAndStopsCleanlyAtEachSignal) {
  const TemporaryFolder folder;
  for (const int signal : {SIGHUP, SIGTERM}) {
    const ProgramEnd end =
        RunServerProgram({"--listen", "127.0.0.1:0", "--data", (folder.path() / "data").string()}, 30s,
                         StopOnceSaid{"The data folder is", signal});
    EXPECT_EQ(end.status, 0) << signal << " " << end.errors;
    const std::regex dated(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} info (.*))");
    std::vector<std::string> said;
    std::smatch match;
    for (size_t start = 0, end_ = 0; start < end.errors.size(); start = end_ + 1) {
      end_ = end.errors.find('\n', start);
      if (end_ == std::string::npos) end_ = end.errors.size();
      const std::string line = end.errors.substr(start, end_ - start);
      EXPECT_TRUE(std::regex_match(line, match, dated)) << line;
      said.push_back(match[1]);
    }
    // The first start also says that it made the tables.
    ASSERT_FALSE(said.empty()) << signal;
    EXPECT_EQ(said.front(), fmt::format("The data folder is {}, which holds the accounts",
                                        (folder.path() / "data").string()))
        << signal;
    EXPECT_EQ(said.back(), "Stopping") << signal;
  }
}

}  // namespace
}  // namespace gemward
