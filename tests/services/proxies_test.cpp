// Players behind a proxy or a load balancer, over real sockets to a server in this process: who the server
// takes each connection to be from, what it does with a header that is broken or comes from a peer that no
// one trusts, and how many connections each client may hold.

#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "net/sockets/address.h"
#include "process/balancer.h"
#include "process/raw_client.h"
#include "server/socket_host.h"
#include "services/network_test.h"

namespace gemward {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = boost::system::error_code;
using namespace std::string_literals;

// Answers every message with the address that the server gave the connection.
class PeerService : public server::Service {
 public:
  explicit PeerService(server::ServiceHost& host) : host_(host) {}

  static std::unique_ptr<Service> Make(server::ServiceHost& host, const server::Settings&) {
    return std::make_unique<PeerService>(host);
  }

  void Open(net::ConnectionId connection, const std::string& peer, net::Time) override {
    peers_[connection] = peer;
  }
  void Close(net::ConnectionId connection, net::Time) override { peers_.erase(connection); }
  void Receive(net::ConnectionId connection, net::Message message, net::Time) override {
    host_.Send(connection, {"peer", message.id, Json(peers_.at(connection))});
  }

 private:
  server::ServiceHost& host_;
  std::map<net::ConnectionId, std::string> peers_;
};

const std::string kV2Signature("\r\n\r\n\0\r\nQUIT\n", 12);

std::string V1(const std::string& client) {
  const bool isV4 = client.find(':') == std::string::npos;
  return fmt::format("PROXY TCP{} {} {} 40000 7440\r\n", isV4 ? 4 : 6, client, isV4 ? "127.0.0.1" : "::1");
}

// Version 2, with the client's IPv6 address and an extension behind it.
std::string V2(const net::IpAddress& client) {
  std::string header = kV2Signature + "\x21\x21\x00\x29"s;
  header.append(client.bytes.begin(), client.bytes.end());
  header += std::string(15, '\0') + "\x01" + "\x9c\x40\x1d\x10" + "\x04\x00\x02xy"s;
  return header;
}

const std::string kV2Local = kV2Signature + "\x20\x00\x00\x00"s;

class ProxiesTest : public testing::Test {
 protected:
  // A server that takes PROXY protocol headers from 127.0.0.1 and X-Forwarded-For from 127.0.0.3.
  ProxiesTest() {
    options.proxyProtocolFrom = {net::AddressRange::Parse("127.0.0.1")};
    options.forwardedFrom = {net::AddressRange::Parse("127.0.0.3"), net::AddressRange::Parse("10.0.0.0/8")};
  }

  void Start() { host.emplace(settings, PeerService::Make, options); }

  // The address that the server takes the client to be from; throws when it refuses the connection.
  std::string PeerOf(const std::string& from, const RawClient::Opening& opening = {}) {
    RawClient client(host->url(), net::Endpoint::Backend, from, opening);
    return PeerOf(client);
  }

  static std::string PeerOf(RawClient& client) {
    client.Send("who", JsonObject{}, 1);
    const std::optional<net::Message> answer = client.NextAnswer();
    return answer ? JsonView(answer->body).String() : "no answer";
  }

  // A plain TCP connection to the server from this address, which has sent these bytes.
  std::unique_ptr<tcp::socket> Open(const std::string& from, const std::string& bytes) {
    const net::Address address = net::Address::FromUrl(host->url()).value();
    auto socket = std::make_unique<tcp::socket>(context_);
    OpenToConnectFrom(*socket, from);
    socket->connect({asio::ip::make_address(address.host), address.port});
    // The server may have closed it already, as it does at a broken header.
    ErrorCode ignored;
    if (!bytes.empty()) asio::write(*socket, asio::buffer(bytes), ignored);
    return socket;
  }

  // The lines of the log that hold these words.
  std::vector<std::string> LinesWith(std::string_view words) {
    const std::lock_guard lock(linesMutex_);
    std::vector<std::string> found;
    for (const std::string& line : lines_)
      if (line.find(words) != std::string::npos) found.push_back(line);
    return found;
  }

 private:
  std::mutex linesMutex_;
  std::vector<std::string> lines_;

 protected:
  LogCapture log{[this](LogLevel, std::string_view line) {
    const std::lock_guard lock(linesMutex_);
    lines_.emplace_back(line);
  }};
  TemporaryFolder folder;
  server::Settings settings{.bundleFolder = folder.path()};
  net::ListenOptions options;
  std::optional<server::SocketHost> host;

 private:
  asio::io_context context_;
};

// Waits for the server to end the connection, reading what it sends meanwhile. False when it has not ended
// within the time.
bool EndsWithin(tcp::socket& socket, Clock::duration time) {
  const auto deadline = Clock::now() + time;
  char buffer[4096];
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    pollfd wait{.fd = socket.native_handle(), .events = POLLIN};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (poll(&wait, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    if (recv(socket.native_handle(), buffer, sizeof(buffer), 0) <= 0) return true;
  }
  return false;
}

TEST_F(ProxiesTest, OnlyTrustedPeersNameTheClient) {
  Start();
  const net::IpAddress v6 = net::IpAddress::Parse("2001:db8::7").value();
  const struct {
    const char* name;
    const char* from;
    RawClient::Opening opening;
    const char* peer;
  } cases[] = {
      {"version 1 from the balancer", "127.0.0.1", {V1("203.0.113.7")}, "203.0.113.7"},
      // An IPv6 client is its /64, as a line or a machine is given one.
      {"version 1 with IPv6", "127.0.0.1", {V1("2001:db8:1:2:3:4:5:6")}, "2001:db8:1:2::/64"},
      {"version 2 from the balancer", "127.0.0.1", {V2(v6)}, "2001:db8::/64"},
      {"IPv4 in the IPv6 form", "127.0.0.1", {V1("::ffff:203.0.113.7")}, "203.0.113.7"},
      {"the balancer's own connection", "127.0.0.1", {kV2Local}, "127.0.0.1"},
      {"a forwarded request",
       "127.0.0.3",
       {"", {{"X-Forwarded-For", "198.51.100.1, 203.0.113.8"}}},
       "203.0.113.8"},
      {"a forwarded request from IPv6",
       "127.0.0.3",
       {"", {{"X-Forwarded-For", "2001:db8:1:2:ffff::9"}}},
       "2001:db8:1:2::/64"},
      {"a forwarded request through a trusted network",
       "127.0.0.3",
       {"", {{"X-Forwarded-For", "203.0.113.8"}, {"X-Forwarded-For", "10.1.1.1"}}},
       "203.0.113.8"},
      {"a request that the proxy forwarded without naming anyone", "127.0.0.3", {}, "unknown"},
      {"a forwarded request that the player put a quote in",
       "127.0.0.3",
       {"", {{"X-Forwarded-For", "\", 203.0.113.8"}}},
       "203.0.113.8"},
      {"a balancer in front of the proxy",
       "127.0.0.1",
       {V1("127.0.0.3"), {{"X-Forwarded-For", "203.0.113.9"}}},
       "203.0.113.9"},
      {"a balancer's client that names another",
       "127.0.0.1",
       {V1("203.0.113.9"), {{"X-Forwarded-For", "198.51.100.2"}}},
       "203.0.113.9"},
      {"a player that names another",
       "127.0.0.2",
       {"", {{"X-Forwarded-For", "198.51.100.2"}, {"Forwarded", "for=198.51.100.3"}}},
       "127.0.0.2"},
      {"a proxy that sends the header not trusted from it",
       "127.0.0.3",
       {"", {{"Forwarded", "for=198.51.100.3"}}},
       "unknown"},
  };
  for (const auto& test : cases) {
    std::string peer;
    EXPECT_NO_THROW(peer = PeerOf(test.from, test.opening)) << test.name;
    EXPECT_EQ(peer, test.peer) << test.name;
  }

  // A PROXY line from a player is not the start of a request, and one missing from the balancer is refused.
  EXPECT_THROW(PeerOf("127.0.0.2", {V1("198.51.100.4")}), std::exception);
  EXPECT_THROW(PeerOf("127.0.0.1"), std::exception);
  EXPECT_THROW(PeerOf("127.0.0.1", {"PROXY TCP4 1.2.3.4 5.6.7.8 1 2\n"}), std::exception);
}

// A balancer that passes TLS through sends its header ahead of the handshake.
TEST_F(ProxiesTest, TheHeaderGoesAheadOfTls) {
  namespace websocket = boost::beast::websocket;
  const Path file = WriteCertificate(folder.path() / "own.pem", "localhost");
  options.address.host = "127.0.0.1";
  options.certificateFile = options.keyFile = file;
  Start();
  const net::Address address = net::Address::FromUrl(host->url()).value();
  ASSERT_TRUE(address.isSecure);
  asio::io_context context;
  asio::ssl::context tls(asio::ssl::context::tls_client);
  websocket::stream<asio::ssl::stream<tcp::socket>> client(context, tls);
  tcp::socket& socket = boost::beast::get_lowest_layer(client);
  socket.open(tcp::v4());
  const timeval patience{.tv_sec = 10, .tv_usec = 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
  socket.connect({asio::ip::make_address(address.host), address.port});
  asio::write(socket, asio::buffer(V2(net::IpAddress::Parse("2001:db8::7").value())));
  client.next_layer().handshake(asio::ssl::stream_base::client);
  client.handshake(address.host, std::string(net::PathOf(net::Endpoint::Backend)));
  client.write(asio::buffer(net::Encode({"who", 1, JsonObject{}})));
  boost::beast::flat_buffer received;
  client.read(received);
  const std::optional<net::Message> answer = net::Decode(boost::beast::buffers_to_string(received.data()));
  ASSERT_TRUE(answer);
  EXPECT_EQ(JsonView(answer->body).String(), "2001:db8::/64");
}

TEST_F(ProxiesTest, TheOtherHeaderOnceTheServerIsToldToTakeIt) {
  options.forwardingHeader = net::ForwardingHeader::Forwarded;
  Start();
  EXPECT_EQ(
      PeerOf("127.0.0.3", {"", {{"Forwarded", "for=198.51.100.3;proto=http, for=\"[2001:db8::9]:1\""}}}),
      "2001:db8::/64");
  EXPECT_EQ(PeerOf("127.0.0.3", {"", {{"X-Forwarded-For", "198.51.100.2"}}}), "unknown");
}

// A header that is broken, cut short, too long or never sent ends its own connection, soon, and no other: the
// balancer's honest connections go on being served meanwhile.
TEST_F(ProxiesTest, BrokenHeadersEndTheirConnectionsAndNoOther) {
  Start();
  const struct {
    const char* name;
    std::string bytes;
    bool isCutShort;
  } cases[] = {
      {"a request with no header", "GET /backend HTTP/1.1\r\nHost: x\r\n\r\n", false},
      {"a line with no end", "PROXY TCP4 " + std::string(200, '1'), false},
      {"a binary header too long", kV2Signature + "\x21\x11\xff\xff"s + std::string(3000, 'x'), false},
      {"zero bytes", std::string(64, '\0'), false},
      {"a line cut short", "PROXY TCP4 192.0.2.1 ", true},
      {"a binary header cut short", V2(net::IpAddress()).substr(0, 30), true},
      {"nothing", "", true},
  };
  const auto start = Clock::now();
  std::vector<std::unique_ptr<tcp::socket>> sockets;
  for (const auto& test : cases) sockets.push_back(Open("127.0.0.1", test.bytes));

  // Every start of a header changed at random, sent and ended.
  std::mt19937 random(11);
  const std::string wholes[] = {V1("203.0.113.7"), V2(net::IpAddress()), kV2Local};
  std::vector<std::unique_ptr<tcp::socket>> fuzzed;
  for (int index = 0; index < 300; ++index) {
    std::string bytes = wholes[index % 3];
    for (int count = 1 + static_cast<int>(random() % 4); count > 0; --count)
      bytes[random() % bytes.size()] = static_cast<char>(random());
    bytes.resize(random() % (bytes.size() + 1));
    fuzzed.push_back(Open("127.0.0.1", bytes));
    ErrorCode ignored;
    fuzzed.back()->shutdown(tcp::socket::shutdown_send, ignored);
  }
  // One that comes a byte at a time, slowly, is whole in time.
  std::unique_ptr<tcp::socket> trickle = Open("127.0.0.1", "");
  std::thread trickling([&] {
    for (const char c : V1("203.0.113.5")) {
      ErrorCode ignored;
      asio::write(*trickle, asio::buffer(&c, 1), ignored);
      std::this_thread::sleep_for(15ms);
    }
  });

  const auto honestStart = Clock::now();
  EXPECT_EQ(PeerOf("127.0.0.1", {V1("203.0.113.6")}), "203.0.113.6");
  EXPECT_LT(Clock::now() - honestStart, 1s);

  for (size_t index = 0; index < std::size(cases); ++index) {
    const bool ended = EndsWithin(*sockets[index], 5s - (Clock::now() - start));
    EXPECT_TRUE(ended) << cases[index].name;
    if (!cases[index].isCutShort) EXPECT_LT(Clock::now() - start, 2s) << cases[index].name;
  }
  // Cut short, each waited out its time, and no longer.
  EXPECT_GT(Clock::now() - start, 2s);
  for (auto& socket : fuzzed) EXPECT_TRUE(EndsWithin(*socket, 6s - (Clock::now() - start)));
  trickling.join();
  // The trickled header was taken: what follows it is read as a request, which this is not.
  ErrorCode error;
  asio::write(*trickle, asio::buffer("GET /nothing HTTP/1.1\r\n\r\n"s), error);
  std::string answer(12, '\0');
  asio::read(*trickle, asio::buffer(answer), error);
  EXPECT_EQ(answer, "HTTP/1.1 404");
}

// One address may hold so many connections, and a client behind a balancer is one address of its own, however
// many others share the balancer's.
TEST_F(ProxiesTest, EachClientHoldsItsOwnConnectionsBehindTheBalancer) {
  options.connectionsPerAddress = 3;
  options.countsLoopback = true;
  Start();
  const auto keep = [&](std::vector<std::unique_ptr<RawClient>>& held, const std::string& from,
                        const RawClient::Opening& opening = {}) {
    try {
      held.push_back(std::make_unique<RawClient>(host->url(), net::Endpoint::Backend, from, opening));
      return PeerOf(*held.back()) != "no answer";
    } catch (const std::exception&) {
      return false;
    }
  };
  std::vector<std::unique_ptr<RawClient>> held;
  for (const char* client : {"203.0.113.7", "203.0.113.8"}) {
    for (int count = 0; count < 3; ++count) EXPECT_TRUE(keep(held, "127.0.0.1", {V1(client)})) << client;
    EXPECT_FALSE(keep(held, "127.0.0.1", {V1(client)})) << client;
  }
  for (int count = 0; count < 3; ++count) EXPECT_TRUE(keep(held, "127.0.0.2"));
  EXPECT_FALSE(keep(held, "127.0.0.2"));
  // The addresses of one /64 are one client's, however many of them it uses; the next /64 is another's.
  for (int count = 0; count < 3; ++count)
    EXPECT_TRUE(keep(held, "127.0.0.1", {V1(fmt::format("2001:db8:7:7::{}", count + 1))})) << count;
  EXPECT_FALSE(keep(held, "127.0.0.1", {V1("2001:db8:7:7:ffff:ffff:ffff:ffff")}));
  EXPECT_FALSE(keep(held, "127.0.0.3", {"", {{"X-Forwarded-For", "2001:db8:7:7::99"}}}));
  EXPECT_TRUE(keep(held, "127.0.0.1", {V1("2001:db8:7:8::1")}));
  // Through the proxy of forwarded requests, likewise.
  for (int count = 0; count < 3; ++count)
    EXPECT_TRUE(keep(held, "127.0.0.3", {"", {{"X-Forwarded-For", "198.51.100.1"}}}));
  EXPECT_FALSE(keep(held, "127.0.0.3", {"", {{"X-Forwarded-For", "198.51.100.1"}}}));
  // And the proxy is answered, as for a server that works, which a proxy would not take out of its list.
  std::unique_ptr<tcp::socket> refused =
      Open("127.0.0.3",
           "GET /backend HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           "X-Forwarded-For: 198.51.100.1\r\n\r\n");
  std::string answer(12, '\0');
  ErrorCode error;
  asio::read(*refused, asio::buffer(answer), error);
  EXPECT_EQ(answer, "HTTP/1.1 503");
  // A client's connection that closes makes room for another, once the server has seen it close.
  held.erase(held.begin());
  bool isLetIn = false;
  for (int attempt = 0; attempt < 100 && !isLetIn; ++attempt) {
    isLetIn = keep(held, "127.0.0.1", {V1("203.0.113.7")});
    if (!isLetIn) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(isLetIn);
}

// Where a trusted proxy names no client that can be read, the connection is no proxy's and no loopback's: all
// such share one bound, as one address, whether loopback is counted or not.
TEST_F(ProxiesTest, ClientsThatNoOneCanReadShareOneBound) {
  options.connectionsPerAddress = 3;
  Start();
  const RawClient::Opening unreadable[] = {
      {"", {{"X-Forwarded-For", "unknown"}}},
      {"", {{"X-Forwarded-For", "198.51.100.1, _hidden"}}},
      {},
  };
  std::vector<std::unique_ptr<RawClient>> held;
  for (const RawClient::Opening& opening : unreadable) {
    held.push_back(std::make_unique<RawClient>(host->url(), net::Endpoint::Backend, "127.0.0.3", opening));
    EXPECT_EQ(PeerOf(*held.back()), "unknown");
  }
  for (const RawClient::Opening& opening : unreadable)
    EXPECT_THROW(RawClient(host->url(), net::Endpoint::Backend, "127.0.0.3", opening), std::exception);
  // The proxy's own, and its readable clients', are not among them.
  EXPECT_EQ(PeerOf("127.0.0.3", {"", {{"X-Forwarded-For", "203.0.113.8"}}}), "203.0.113.8");
}

// A balancer that sends PROXY headers to a server that was not told to take them from it: the game waits on
// a connection that never opens, and the log says why, once a minute at most however many connections come.
TEST_F(ProxiesTest, APROXYHeaderFromAPeerNotNamedIsLogged) {
  options.proxyProtocolFrom = {net::AddressRange::Parse("127.0.0.9")};
  Start();
  const uint16_t port = net::Address::FromUrl(host->url())->port;
  const Balancer haproxy(
      folder.path() / "haproxy", Balancer::Program::Haproxy,
      [&](const auto& ports) {
        return fmt::format(
            "defaults\n  timeout connect 5s\n  timeout client 10s\n  timeout server 10s\n"
            "frontend players\n  mode tcp\n  bind 127.0.0.1:{}\n  default_backend servers\n"
            "backend servers\n  mode tcp\n  source 127.0.0.21\n  server a 127.0.0.1:{} send-proxy-v2\n",
            ports[0], port);
      },
      1);
  const Path nginxFolder = folder.path() / "nginx";
  const Balancer nginx(
      nginxFolder, Balancer::Program::Nginx,
      [&](const auto& ports) {
        return fmt::format(
            "daemon off;\nmaster_process off;\npid {0}/nginx.pid;\nerror_log {0}/balancer.log;\n"
            "load_module /usr/lib/nginx/modules/ngx_stream_module.so;\nevents {{}}\n"
            "stream {{\n  server {{\n    listen 127.0.0.1:{1};\n    proxy_pass 127.0.0.1:{2};\n"
            "    proxy_bind 127.0.0.21;\n    proxy_protocol on;\n  }}\n}}\n",
            nginxFolder.string(), ports[0], port);
      },
      1);
  const std::string expected =
      "A PROXY header came from 127.0.0.21, which --proxy-protocol-from does not name";
  for (const Balancer* balancer : {&haproxy, &nginx}) {
    for (int count = 0; count < 3; ++count) {
      EXPECT_THROW(RawClient(fmt::format("ws://127.0.0.1:{}", balancer->ports()[0]), net::Endpoint::Backend,
                             "127.0.0.2"),
                   std::exception);
    }
  }
  EXPECT_EQ(LinesWith("A PROXY header came from"), std::vector<std::string>{"[SocketListener] " + expected});
  // A player's own connection is served as ever.
  EXPECT_EQ(PeerOf("127.0.0.2"), "127.0.0.2");
}

// Asked to, the server logs who each connection is from, through which proxies, and which server it reached;
// and by default it does not.
TEST_F(ProxiesTest, ConnectionsAreLoggedWhenAskedTo) {
  const auto connect = [&] {
    PeerOf("127.0.0.2");
    PeerOf("127.0.0.1", {V1("203.0.113.7")});
    PeerOf("127.0.0.1", {V1("127.0.0.3"), {{"X-Forwarded-For", "203.0.113.9"}}});
  };
  Start();
  connect();
  EXPECT_THAT(LinesWith("A connection from"), testing::IsEmpty());
  host.reset();

  options.logsConnections = true;
  options.connectionsPerAddress = 1;
  options.countsLoopback = true;
  Start();
  const std::string server = net::Address::FromUrl(host->url())->HostAndPort();
  connect();
  const RawClient held(host->url(), net::Endpoint::Backend, "127.0.0.4");
  EXPECT_THROW(
      RawClient(host->url(), net::Endpoint::Backend, "127.0.0.3", {"", {{"X-Forwarded-For", "127.0.0.4"}}}),
      std::exception);
  // A target as long and as raw as a player likes is cut short and escaped, refused or not.
  const std::string raw = "/backend?\xff\\" + std::string(7000, 'A');
  for (const std::string fields : {"", "X-Forwarded-For: 127.0.0.4\r\n"}) {
    std::unique_ptr<tcp::socket> socket = Open(fields.empty() ? "127.0.0.5" : "127.0.0.3",
                                               fmt::format("GET {} HTTP/1.1\r\n{}\r\n", raw, fields));
    EXPECT_TRUE(EndsWithin(*socket, 10s)) << fields;
  }
  const std::string path(net::PathOf(net::Endpoint::Backend));
  const auto line = [&](const std::string& who, const std::string& target) {
    return fmt::format("[SocketListener] A connection from {} reached {} for {}", who, server, target);
  };
  const std::string refused = ", and was refused: that client has its fill of connections";
  const std::string cut =
      "/backend?\\xff\\x5c" + std::string(89, 'A') + fmt::format("... ({} bytes)", raw.size());
  EXPECT_THAT(
      LinesWith("A connection from"),
      testing::ElementsAre(line("127.0.0.2", path), line("203.0.113.7 through 127.0.0.1", path),
                           line("203.0.113.9 through 127.0.0.3, 127.0.0.1", path), line("127.0.0.4", path),
                           line("127.0.0.4 through 127.0.0.3", path) + refused, line("127.0.0.5", cut),
                           line("127.0.0.4 through 127.0.0.3", cut) + refused));
}

}  // namespace
}  // namespace gemward
