// Each way of putting servers behind a load balancer that docs/hosting.md gives, from the page's own text:
// a real HAProxy or nginx, in Debian's layout of its files, in front of two real servers on one PostgreSQL
// database, one of which holds the region's rooms, and two real games that sign up through it, meet and play
// a match to its result, which the database pays once to each. Only the addresses, ports and folders of the
// page are changed, for those of loopback and of the test.

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "certificates/certificate.h"
#include "databases/test_database.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "net/sockets/socket_connector.h"
#include "net/ticket.h"
#include "process/balancer.h"
#include "process/page_blocks.h"
#include "process/server_process.h"
#include "server/backend/store/database.h"
#include "services/network_test.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

constexpr const char* kSection = "## Behind a proxy or a load balancer";

// Each of the page's words replaced by the test's; every word must be there.
std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& words) {
  for (const auto& [word, replacement] : words) {
    if (text.find(word) == std::string::npos)
      throw std::runtime_error(fmt::format("The page's block has no \"{}\":\n{}", word, text));
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + replacement.size()))
      text.replace(at, word.size(), replacement);
  }
  return text;
}

// A free port of loopback, kept from others' choosing, such as the balancer's, until it is let go for the
// server that is to listen there. It lies below the ports that the system gives connections, one of which
// could take it in the moment between.
class HeldPort {
 public:
  HeldPort() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    for (int tries = 0; tries < 20; ++tries) {
      port_ = FreeLoopbackPort();
      const sockaddr_in address{
          .sin_family = AF_INET, .sin_port = htons(port_), .sin_addr = {htonl(INADDR_LOOPBACK)}};
      if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return;
    }
    throw std::runtime_error("No free port");
  }
  ~HeldPort() { Release(); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  uint16_t port() const { return port_; }
  void Release() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
  }

 private:
  int socket_;
  uint16_t port_ = 0;
};

// The package's own sections of an haproxy.cfg, its first global and defaults, without what an operator
// has added after them, such as the page's block on a machine whose balancer is set up already: two
// frontends of one name are a fatal error.
std::string PackagesSections(const std::string& config) {
  std::istringstream lines(config);
  std::string kept;
  bool hasGlobal = false;
  bool hasDefaults = false;
  for (std::string line; std::getline(lines, line);) {
    const bool opens = !line.empty() && line.front() != ' ' && line.front() != '\t' && line.front() != '#';
    if (opens) {
      if (line.starts_with("global") && !hasGlobal) {
        hasGlobal = true;
      } else if (line.starts_with("defaults") && !hasDefaults) {
        hasDefaults = true;
      } else {
        break;
      }
    }
    kept += line + "\n";
  }
  return kept;
}

// The one block of the section that holds every word.
std::string BlockWith(const std::vector<std::string>& blocks, const std::vector<std::string>& words) {
  std::vector<std::string> found;
  for (const std::string& block : blocks)
    if (std::ranges::all_of(words, [&](const std::string& word) { return block.find(word) != block.npos; }))
      found.push_back(block);
  if (found.size() != 1)
    throw std::runtime_error(fmt::format("{} blocks of the page hold \"{}\"", found.size(), words.front()));
  return found.front();
}

struct Layout {
  const char* name;
  Balancer::Program program;
  // TLS ends at the balancer, which passes WebSocket on; otherwise it passes TCP on, with TLS to the servers.
  bool endsTls;
  // What tells its block from the others.
  std::vector<std::string> words;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

const Layout kLayouts[] = {
    {"HaproxyPassingTcp", Balancer::Program::Haproxy, false, {"frontend players", "mode tcp"}},
    {"HaproxyEndingTls", Balancer::Program::Haproxy, true, {"frontend players", "mode http"}},
    {"NginxPassingTcp", Balancer::Program::Nginx, false, {"stream {", "proxy_protocol on;"}},
    {"NginxEndingTls", Balancer::Program::Nginx, true, {"upstream gemward", "ssl_certificate"}},
};

class LayoutTest : public testing::TestWithParam<Layout> {
 protected:
  // The page's balancer in front of servers at these ports, in a folder of its own laid out as Debian's
  // package lays out /etc/haproxy or /etc/nginx, and players' ports chosen by the balancer.
  std::string Configure(const std::string& block, const std::vector<uint16_t>& ports) {
    const Layout& layout = GetParam();
    const std::string server = fmt::format("127.0.0.1:{}", serverPorts[0]);
    const std::string other = fmt::format("127.0.0.1:{}", serverPorts[1]);
    const std::string players = fmt::format("127.0.0.1:{}", ports[0]);
    const std::string rooms = fmt::format("127.0.0.1:{}", ports[1]);
    if (layout.program == Balancer::Program::Haproxy) {
      // Debian's haproxy.cfg, less what takes root and what was added to it, and sharing no port with another
      // HAProxy; the page's block at its end.
      const std::string debian = Replaced(PackagesSections(ReadFile("/etc/haproxy/haproxy.cfg").value_or("")),
                                          {{"\tdaemon\n", "\tnoreuseport\n"},
                                           {"\tchroot /var/lib/haproxy\n", ""},
                                           {"/run/haproxy/admin.sock", (etc / "admin.sock").string()},
                                           {"\tuser haproxy\n", ""},
                                           {"\tgroup haproxy\n", ""}});
      if (!layout.endsTls)
        return debian + Replaced(block, {{"bind :7440", "bind " + players},
                                         {"bind :7441", "bind " + rooms},
                                         {"10.0.0.11:7440", server},
                                         {"10.0.0.12:7440", other}});
      return debian + Replaced(block, {{"bind :443", "bind " + players},
                                       {"bind :7441", "bind " + rooms},
                                       {"/etc/haproxy/", (etc / "").string()},
                                       {"10.0.0.11:7440", server},
                                       {"10.0.0.12:7440", other}});
    }
    // Debian's nginx.conf, without the line that the page adds to it where the machine's nginx has it
    // already, with the test's folders for its own and the balancer in the foreground.
    std::string machines = ReadFile("/etc/nginx/nginx.conf").value_or("");
    for (size_t at = machines.find(streamInclude + "\n"); at != std::string::npos;
         at = machines.find(streamInclude + "\n"))
      machines.erase(at, streamInclude.size() + 1);
    const std::string debian = Replaced(machines, {{"/etc/nginx/", (etc / "").string()},
                                                   {"/var/log/nginx/", (etc / "").string()},
                                                   {"/run/nginx.pid", (etc / "nginx.pid").string()}});
    std::string main = "daemon off;\nmaster_process off;\n" + debian;
    if (!layout.endsTls) {
      // The page's block in a file of its own, which the line that the page adds to nginx.conf includes.
      WriteOrThrow(etc / "gemward-stream.conf", Replaced(block, {{"listen 7440;", "listen " + players + ";"},
                                                                 {"listen 7441;", "listen " + rooms + ";"},
                                                                 {"10.0.0.11:7440", server},
                                                                 {"10.0.0.12:7440", other}}));
      main += Replaced(streamInclude, {{"/etc/nginx/", (etc / "").string()}}) + "\n";
    } else {
      WriteOrThrow(etc / "conf.d/gemward.conf",
                   Replaced(block, {{"listen 443 ssl;", "listen " + players + " ssl;"},
                                    {"listen 7441 ssl;", "listen " + rooms + " ssl;"},
                                    {"/etc/nginx/", (etc / "").string()},
                                    {"10.0.0.11:7440", server},
                                    {"10.0.0.12:7440", other}}));
    }
    return main;
  }

  static void WriteOrThrow(const Path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    if (!WriteFile(file, text)) throw std::runtime_error("Cannot write " + file.string());
  }

  // What Debian's nginx package puts beside nginx.conf, which it includes.
  void LayOutNginx() {
    for (const char* folder : {"conf.d", "sites-enabled", "modules-enabled"})
      std::filesystem::create_directories(etc / folder);
    WriteOrThrow(etc / "mime.types", ReadFile("/etc/nginx/mime.types").value_or("types {}\n"));
    WriteOrThrow(etc / "modules-enabled/50-mod-stream.conf",
                 "load_module /usr/lib/nginx/modules/ngx_stream_module.so;\n");
    // The package's folders of what nginx keeps aside, /var/lib/nginx, are for the user that it starts as
    // root: a test run by another user gives it folders of its own.
    std::string temporary;
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
      temporary += fmt::format("{}_temp_path {};\n", kind, (etc / kind).string());
    WriteOrThrow(etc / "conf.d/temporary.conf", temporary);
  }

  void SetUp() override {
    const Layout& layout = GetParam();
    const std::vector<std::string> blocks = BlocksOfSection(GEMWARD_HOSTING_PAGE, kSection);
    const std::string block = BlockWith(blocks, layout.words);
    // The line that the page adds to Debian's nginx.conf.
    const std::string adding = BlockWith(blocks, {"include /etc/nginx/gemward-stream.conf;", "tee -a"});
    const size_t line = adding.find("echo '") + 6;
    streamInclude = adding.substr(line, adding.find('\'', line) - line);

    etc = folder.path() / (layout.program == Balancer::Program::Haproxy ? "haproxy" : "nginx");
    std::filesystem::create_directories(etc);
    if (layout.program == Balancer::Program::Nginx) LayOutNginx();
    // One certificate for the name that players use, on the balancer or on the servers.
    const Path certificate = WriteCertificate(
        etc / (layout.program == Balancer::Program::Haproxy ? "cards.example.org.pem" : "fullchain.pem"),
        "localhost");
    std::filesystem::copy_file(certificate, etc / "privkey.pem");
    authority = certificate;

    const Path keyFile = folder.path() / "ticket.key";
    ASSERT_TRUE(WriteFile(keyFile, ticketKey, FileAccess::OwnerOnly));
    database = PostgresTestDatabaseFor(folder.path() / "accounts");
    HeldPort held[2];
    serverPorts = {held[0].port(), held[1].port()};
    // The players meet in the menu, so their accounts start past the first-run road.
    const Path bundles =
        ChangedBundles(folder.path() / "bundles", {{"/accounts/newAccount/tutorialState", Json(10)}});

    // The balancer's ports are its own choice; the servers start once it has made it, each on its port.
    const auto configuration = [&](const std::vector<uint16_t>& ports) { return Configure(block, ports); };
    balancer.emplace(etc, layout.program, configuration, 2);
    const uint16_t players = balancer->ports()[0];
    const uint16_t rooms = balancer->ports()[1];
    url = fmt::format("wss://localhost:{}", players);

    for (int index = 0; index < 2; ++index) {
      held[index].Release();
      std::vector<std::string> options = {"--listen",     fmt::format("127.0.0.1:{}", serverPorts[index]),
                                          "--database",   database,
                                          "--ticket-key", keyFile.string(),
                                          "--bundles",    bundles.string()};
      // As the page starts them: the first holds the region's rooms, the other sends its players there.
      options.insert(options.end(),
                     {"--region", index == 0 ? "asia" : fmt::format("asia=wss://localhost:{}", rooms)});
      if (layout.endsTls) {
        options.insert(options.end(), {"--insecure", "--forwarded-from", "127.0.0.1"});
      } else {
        options.insert(options.end(), {"--proxy-protocol-from", "127.0.0.1", "--certificate",
                                       certificate.string(), "--key", certificate.string()});
      }
      servers.push_back(std::make_unique<ServerProcess>(folder.path() / fmt::format("server-{}", index),
                                                        std::nullopt, options));
    }
    // HAProxy checks the servers from its start, which is before theirs.
    balancer->AwaitServersUp();
  }

  TemporaryFolder folder;
  Path etc;
  Path authority;
  std::string streamInclude;
  std::string database;
  std::string ticketKey = net::NewTicketKey();
  std::vector<uint16_t> serverPorts;
  std::vector<std::unique_ptr<ServerProcess>> servers;
  std::optional<Balancer> balancer;
  std::string url;
};

// Keeps the games' clock no faster than the real one, which the servers and the balancer go by.
void Pace(World& world, Client& owner) {
  const auto start = Clock::now();
  world.onStep.Add(Ref<Object>(&owner.app()), [&world, start] {
    const auto due =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(world.seconds()));
    std::this_thread::sleep_until(due);
  });
}

void SignUp(Client& client, const std::string& name) {
  client.Tap("TouchButton");
  client.Tap("LoginPanel/Guest");
  client.Tap("NameField");
  client.Type(name);
  client.Tap("NameDialog/OK");
  client.Tap("ConfirmDownload/Yes");
  client.WaitForScene(kMainScene);
  client.Tap("GiftReceivePopup/Display/Collect");
  client.Tap("Calendar_View/BackRoot/Back");
  client.Tap("AnnouncementSplit_View/Close");
}

TEST_P(LayoutTest, TwoGamesMeetThroughTheBalancerAndPlayAMatchThatIsPaidOnceToEach) {
  net::SocketConnector connector(url, authority);
  // The balancer sends each new connection to the server that has fewer, so of two connections to the rooms
  // held open one reaches the server that does not hold the region's rooms, which sends its player on to
  // them by the address that it names; the game's own room client gets there through the balancer.
  {
    std::deque<Guest> guests;
    for (const char* name : {"eve", "fay"}) {
      Guest& guest = guests.emplace_back(connector, name, ticketKey);
      guest.client.Connect("1");
      for (const auto end = Clock::now() + std::chrono::seconds(20);
           guest.notices.empty() && Clock::now() < end;) {
        guest.client.Poll(std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_THAT(guest.notices, testing::ElementsAre("master")) << name;
    }
  }
  World world;
  Client& ann = world.AddClient({.emptyCache = true, .connector = &connector});
  Client& bram = world.AddClient({.emptyCache = true, .connector = &connector});
  Pace(world, ann);
  SignUp(ann, "Ann");
  SignUp(bram, "Bram");
  for (Client* player : {&ann, &bram}) PressBattle(*player, "Casual");
  for (Client* player : {&ann, &bram}) player->WaitForScene(kGameScene);
  for (Client* player : {&ann, &bram}) player->Tap("ConfirmHand");
  for (Client* player : {&ann, &bram}) {
    world.RunUntil(
        [&] {
          player->Use();
          return GameSceneMgr::instance->roundNum >= 1 && GameSceneMgr::instance->IsIdle();
        },
        "the first turn");
  }
  ann.Tap("MenuButton");
  ann.Tap("InGameMainMenu/Concede");
  ann.Tap("YesNoPopup/Yes");
  std::vector<GameSceneMgr::EndGameState> results;
  for (Client* player : {&ann, &bram}) {
    world.RunUntil(
        [&] {
          player->Use();
          return GameSceneMgr::instance && GameSceneMgr::instance->finalResult.has_value();
        },
        "the result");
    results.push_back(*GameSceneMgr::instance->finalResult);
  }
  EXPECT_EQ(results, (std::vector{GameSceneMgr::EndGameState::Lose, GameSceneMgr::EndGameState::Win}));

  // Each result is paid once, whichever server each game's requests reached.
  server::Database accounts({}, database);
  server::Database::Statement paid = accounts.Query(
      "SELECT COUNT(DISTINCT request) FROM ledger WHERE cause = 'UpdatePlayerAfterBattle_2' GROUP BY "
      "account");
  std::vector<int64_t> counts;
  while (paid->Step()) counts.push_back(paid->Int64(0));
  EXPECT_EQ(counts, (std::vector<int64_t>{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(EachOnThePage, LayoutTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

// A region that the game would not connect to stops the server as it starts, saying why.
TEST(RegionAddressTest, AServerRefusesARegionThatItsPlayersWouldNotReach) {
  const TemporaryFolder folder;
  const Path certificate = WriteCertificate(folder.path() / "server.pem", "localhost");
  const std::vector<std::string> tls = {"--certificate", certificate.string(), "--key", certificate.string()};
  const std::vector<std::string> proxied = {"--insecure", "--forwarded-from", "10.0.0.2"};
  const struct {
    std::vector<std::string> options;
    std::string region;
    bool starts;
  } cases[] = {
      {tls, "asia=ws://10.0.0.11:7440", false},
      {tls, "asia=ws://127.0.0.1:7440", false},
      {tls, "asia=wss://rooms.example.org:7441", true},
      {proxied, "asia=ws://10.0.0.11:7440", false},
      {proxied, "asia=wss://cards.example.org:7441", true},
      // Plain players, on loopback or behind a balancer that passes TCP on.
      {{}, "asia=ws://127.0.0.1:7441", true},
      {{"--insecure", "--proxy-protocol-from", "10.0.0.2"}, "asia=ws://10.0.0.11:7440", true},
      {{}, "asia=http://10.0.0.11:7440", false},
  };
  int index = 0;
  for (const auto& test : cases) {
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0",
                                          "--data",   (folder.path() / std::to_string(++index)).string(),
                                          "--region", test.region};
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    if (test.starts) {
      EXPECT_NO_THROW(ServerProcess(folder.path() / std::to_string(index), std::nullopt,
                                    std::vector(arguments.begin() + 4, arguments.end())))
          << test.region;
      continue;
    }
    const ProgramEnd end = RunServerProgram(arguments);
    EXPECT_EQ(end.status, EXIT_FAILURE) << test.region;
    EXPECT_THAT(end.errors, HasSubstr(test.region)) << test.region;
  }
}

}  // namespace
}  // namespace gemward
