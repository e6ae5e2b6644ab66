#include "net/sockets/socket_listener.h"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <list>
#include <thread>
#include <unordered_map>

#include "base/log.h"
#include "net/sockets/proxy_headers.h"
#include "net/sockets/served_socket.h"
#include "net/sockets/serving_loop.h"
#include "net/sockets/web_socket.h"
#include "net/sockets/writer.h"

namespace gemward::net {
namespace {

using namespace std::chrono_literals;
using asio::use_awaitable;
using asio::ip::tcp;

constexpr Duration kTickInterval = 50ms;
constexpr Duration kAcceptPause = 100ms;
// For a request to arrive, and for each chunk of a file to be taken.
constexpr Duration kPatience = 15s;
constexpr size_t kChunkBytes = size_t{64} * 1024;
// Where a load balancer or a supervisor asks how the server stands.
constexpr std::string_view kHealthTarget = "/health";
// Answers where a close would tell a proxy that the server has failed, and it would take the server out of
// its list for everyone.
constexpr std::string_view kTooManyConnections =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// A proxy passes on what its own bounds allow, which may be more than the server takes.
constexpr std::string_view kHeaderTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Of a request's target in the log: the player chose it, at any length and with any bytes.
constexpr size_t kLoggedTargetBytes = 100;

// The target as a line of the log shows it: its first bytes, each that is not printable, and the backslash
// that marks them, as \xNN, and how long it was when that is more.
std::string LoggedTarget(std::string_view target) {
  std::string logged;
  for (const char c : target.substr(0, kLoggedTargetBytes)) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte > ' ' && byte < 0x7f && c != '\\') {
      logged += c;
    } else {
      logged += fmt::format("\\x{:02x}", byte);
    }
  }
  if (target.size() > kLoggedTargetBytes) logged += fmt::format("... ({} bytes)", target.size());
  return logged;
}

// What a listener that cannot start is told, with the flag that changes it.
std::string WhyNotListening(const Address& address, const boost::system::system_error& error) {
  const std::string where = address.HostAndPort();
  if (error.code() == asio::error::address_in_use)
    return fmt::format(
        "Cannot listen on {}: another program holds that port already. Stop it, or give this "
        "server another with --listen HOST:PORT",
        where);
  if (error.code() == boost::system::errc::address_not_available)
    return fmt::format(
        "Cannot listen on {}: no interface of this machine has that address. Give one of its "
        "own with --listen HOST:PORT, or 0.0.0.0 for all",
        where);
  if (error.code() == asio::error::access_denied)
    return fmt::format(
        "Cannot listen on {}: a port below 1024 needs a right that this user lacks. Give a "
        "higher one with --listen HOST:PORT",
        where);
  return fmt::format("Cannot listen on {} (--listen): {}", where, error.code().message());
}

// Loads the certificate and its key, or says which file is wrong and how.
void LoadCertificate(asio::ssl::context& tls, const Path& certificateFile, const Path& keyFile) {
  try {
    tls.use_certificate_chain_file(certificateFile);
  } catch (const boost::system::system_error& error) {
    throw std::runtime_error(fmt::format("{} (--certificate) holds no certificate chain in PEM: {}",
                                         certificateFile.string(), error.code().message()));
  }
  try {
    tls.use_private_key_file(keyFile, asio::ssl::context::pem);
  } catch (const boost::system::system_error& error) {
    const bool isAnotherKey =
        error.code().category() == asio::error::get_ssl_category() &&
        ERR_GET_REASON(static_cast<unsigned long>(error.code().value())) == X509_R_KEY_VALUES_MISMATCH;
    throw std::runtime_error(
        isAnotherKey ? fmt::format("{} (--key) is not the key of the certificate in {} (--certificate): give "
                                   "the key that the certificate was made for",
                                   keyFile.string(), certificateFile.string())
                     : fmt::format("{} (--key) holds no private key in PEM: {}", keyFile.string(),
                                   error.code().message()));
  }
}

template <class Clock>
Duration Read() {
  return std::chrono::duration_cast<Duration>(Clock::now().time_since_epoch());
}

// A file that is opened and read on another thread, so that the disk delays no frame.
class FileReader {
 public:
  // Empty when there is no such file.
  asio::awaitable<std::optional<uint64_t>> Open(Path path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) co_return std::nullopt;
    file_.open(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file_.tellg();
    co_return file_.seekg(0) ? std::optional<uint64_t>(size) : std::nullopt;
  }

  // Empty at the end.
  asio::awaitable<std::string> ReadChunk() {
    std::string chunk(kChunkBytes, '\0');
    chunk.resize(file_.read(chunk.data(), std::ssize(chunk)).gcount());
    co_return chunk;
  }

 private:
  std::ifstream file_;
};

IpAddress FromAsio(const asio::ip::address& ip) {
  return ip.is_v4() ? IpAddress::FromV4(ip.to_v4().to_bytes().data())
                    : IpAddress::FromV6(ip.to_v6().to_bytes().data());
}

// Which carry many clients, and are held to no bound of sockets of their own.
std::vector<AddressRange> TrustedProxies(const ListenOptions& options) {
  std::vector<AddressRange> proxies = options.proxyProtocolFrom;
  proxies.insert(proxies.end(), options.forwardedFrom.begin(), options.forwardedFrom.end());
  return proxies;
}

// The serving thread's side of a WebSocket over TLS, which Beast reads and writes on the door's thread.
class Relay : public WebSocket, public std::enable_shared_from_this<Relay> {
 public:
  explicit Relay(asio::io_context& door) : door_(door) {}

  void Send(std::string frame) override {
    asio::post(door_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
      if (self->socket) self->socket->Send(std::move(frame));
    });
  }

  void SendShared(SharedFrame frame) override {
    asio::post(door_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
      if (self->socket) self->socket->SendShared(std::move(frame));
    });
  }

  void Close() override {
    asio::post(door_, [self = shared_from_this()] {
      if (self->socket) self->socket->Close();
    });
  }

  // For the door's thread: set before anything is posted, and let go once the socket has closed, so that it
  // ends on the door's thread.
  std::shared_ptr<WebSocket> socket;
  // For the serving thread, once it has opened.
  std::optional<ConnectionId> connection;

 private:
  asio::io_context& door_;
};

}  // namespace

// Two threads: the serving thread, which calls Run, waits for the sockets of the endpoints' connections,
// reads and writes them, and is the only one to call the responder but for its files; and the door's, which
// accepts sockets, answers HTTP, makes the handshakes and speaks TLS, and hands each upgraded plain socket
// over.
class SocketListener::Loop {
 public:
  explicit Loop(const ListenOptions& options)
      : address(options.address),
        clockAhead_(options.clockAhead),
        proxyProtocolFrom_(options.proxyProtocolFrom),
        forwardedFrom_(options.forwardedFrom),
        forwardingHeader_(options.forwardingHeader),
        logsConnections_(options.logsConnections),
        admissions_(options.connectionsPerAddress, options.countsLoopback, TrustedProxies(options)) {
    address.isSecure = !options.certificateFile.empty();
    if (!address.isSecure && !address.IsLoopback() && !options.isInsecure) {
      throw std::invalid_argument("Listening beyond loopback needs a certificate and its key, or --insecure");
    }
    if (address.isSecure) {
      tls_.emplace(asio::ssl::context::tls_server);
      SSL_CTX_set_min_proto_version(tls_->native_handle(), TLS1_2_VERSION);
      LoadCertificate(*tls_, options.certificateFile, options.keyFile);
    }
    try {
      acceptor_ = tcp::acceptor(
          door_, *tcp::resolver(door_).resolve(address.host, std::to_string(address.port)).begin());
    } catch (const boost::system::system_error& error) {
      throw std::runtime_error(WhyNotListening(address, error));
    }
    address.port = acceptor_.local_endpoint().port();
  }

  void Run(Responder& responder) {
    responder_ = &responder;
    asio::co_spawn(door_, AcceptAll(), asio::detached);
    std::thread door([this] {
      door_.run();
      serving_.Post([this] { isDoorShut_ = true; });
    });
    ScheduleTick();
    serving_.Run([this] { return isDoorShut_ && connections_.empty() && writer_.IsIdle(); },
                 [this] {
                   Flush();
                   writer_.HandOver();
                 });
    door.join();
  }

  // On the serving thread.
  void Stop() {
    if (std::exchange(isStopping_, true)) return;
    asio::post(door_, [this] { ShutDoor(); });
    // What the pass has put out so far goes ahead of the close.
    Flush();
    for (const auto& [connection, socket] : connections_) socket->Close();
  }

  Time Now() {
    const Duration steady = Read<std::chrono::steady_clock>();
    const Duration offset = Read<std::chrono::system_clock>() - steady;
    Duration known = clockOffset_;
    while (known < offset && !clockOffset_.compare_exchange_weak(known, offset)) {
    }
    return Time(steady + std::max(known, offset) + clockAhead_);
  }

  // On the serving thread, as each pass ends: what the responder put out in the pass goes to the sockets, in
  // order, and with it what a socket's end makes it put out.
  void Flush() {
    for (std::vector<Outgoing> output; !(output = responder_->TakeOutput()).empty();) {
      for (Outgoing& outgoing : output) {
        const auto found = connections_.find(outgoing.connection);
        if (found == connections_.end()) continue;
        // Held here: a socket that ends as it sends leaves the map.
        const std::shared_ptr<WebSocket> socket = found->second;
        if (outgoing.shared) {
          socket->SendShared(std::move(outgoing.shared));
        } else {
          outgoing.frame ? socket->Send(std::move(*outgoing.frame)) : socket->Close();
        }
      }
    }
  }

  Address address;
  ServingLoop serving_;

 private:
  // An accepted socket, until it is a plain WebSocket on the serving thread, or for as long as it lives.
  struct Visitor {
    Stream stream;
    // The connection's own peer: the client, or the proxy nearest the server.
    IpAddress peer;
    // Whom the socket is counted as, as the peer or a trusted proxy names it, and the proxies that named
    // someone else, the nearest first.
    Client client;
    std::vector<IpAddress> proxies;
    // Over TLS, once it has asked for an endpoint.
    std::shared_ptr<WebSocket> socket;
  };
  using VisitorRef = std::list<Visitor>::iterator;

  // On the serving thread.

  void ScheduleTick() {
    serving_.After(kTickInterval, [this] {
      if (isStopping_) return;
      responder_->Tick(Now());
      ScheduleTick();
    });
  }

  void Open(const std::shared_ptr<WebSocket>& socket, ConnectionId connection) {
    connections_[connection] = socket;
    if (!isStopping_) return;
    Flush();
    socket->Close();
  }

  void Receive(ConnectionId connection, std::string_view frame) {
    responder_->Receive(connection, frame, Now());
  }

  void Closed(ConnectionId connection) {
    if (connections_.erase(connection) == 0) return;
    responder_->Close(connection, Now());
  }

  void Adopt(int descriptor, Endpoint endpoint, const Client& client) {
    const ConnectionId connection = responder_->Open(endpoint, CountedAs(client), Now());
    const auto onFrame = [this, connection](std::string_view frame) { Receive(connection, frame); };
    const auto onClose = [this, connection, client](std::string_view why) {
      LogWhy(client, why);
      Closed(connection);
      admissions_.Leave(client);
    };
    const std::shared_ptr<WebSocket> socket =
        net::Serve(descriptor, serving_, writer_, {{}, onFrame, onClose});
    if (socket) return Open(socket, connection);
    responder_->Close(connection, Now());
    admissions_.Leave(client);
  }

  // On the door's thread.

  void ShutDoor() {
    acceptor_.close();
    for (Visitor& visitor : visitors_) visitor.socket ? visitor.socket->Close() : visitor.stream.Abort();
  }

  asio::awaitable<void> AcceptAll() {
    while (acceptor_.is_open()) {
      Stream stream(door_, tls_ ? &*tls_ : nullptr);
      tcp::endpoint remote;
      ErrorCode error;
      co_await acceptor_.async_accept(stream.socket(), remote, asio::redirect_error(use_awaitable, error));
      if (!acceptor_.is_open()) break;
      if (!error) {
        Admit(std::move(stream), remote.address());
        continue;
      }
      // Out of file descriptors, most likely: trying again at once would spin.
      LogWarning("[SocketListener] Cannot accept: {}", error.message());
      asio::steady_timer pause(door_, kAcceptPause);
      co_await pause.async_wait(use_awaitable);
    }
  }

  void Admit(Stream stream, const asio::ip::address& ip) {
    const IpAddress peer = FromAsio(ip);
    if (!admissions_.Enter(peer)) return;
    const VisitorRef visitor = visitors_.insert(visitors_.end(), {std::move(stream), peer, peer});
    // A failure here is the visitor's: a broken handshake, a malformed request, a missed deadline.
    asio::co_spawn(door_, Serve(visitor), [this, visitor](const std::exception_ptr&, bool isUpgraded) {
      if (!isUpgraded) Dismiss(visitor);
    });
  }

  void Dismiss(VisitorRef visitor) {
    visitor->stream.Abort();
    admissions_.Leave(visitor->client);
    visitors_.erase(visitor);
  }

  // Counts the visitor's socket as the client's that a trusted proxy names. False when that client has its
  // fill of sockets.
  bool Identify(Visitor& visitor, const Client& client) {
    if (client == visitor.client) return true;
    if (!admissions_.Move(visitor.client, client)) return false;
    visitor.proxies.push_back(*visitor.client);
    visitor.client = client;
    return true;
  }

  // True when the visitor lives on as a WebSocket.
  asio::awaitable<bool> Serve(VisitorRef visitor) {
    Stream& stream = visitor->stream;
    if (AnyContains(proxyProtocolFrom_, visitor->peer)) {
      const std::optional<IpAddress> named = co_await TakeProxyHeader(stream, visitor->peer);
      if (named && !Identify(*visitor, named)) throw std::runtime_error("too many connections");
    } else {
      stream.AbortAfter(kPatience);
      if (co_await OpensWithProxyHeader(stream)) {
        unexpectedProxyHeaders_.Note(visitor->peer);
        co_return false;
      }
    }
    stream.AbortAfter(kPatience);
    if (stream.tls()) co_await stream.tls()->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    boost::beast::flat_buffer buffer;
    http::request_parser<http::empty_body> parser;
    ErrorCode error;
    co_await http::async_read_header(stream, buffer, parser, asio::redirect_error(use_awaitable, error));
    if (error == http::error::header_limit) {
      co_await asio::async_write(stream, asio::buffer(kHeaderTooLarge), use_awaitable);
      co_return false;
    }
    if (error) throw boost::system::system_error(error);

    const HttpRequest& request = parser.get();
    // The peer, or the client that a PROXY header names, which is always an address.
    const IpAddress nearest = *visitor->client;
    const Client client = AnyContains(forwardedFrom_, nearest)
                              ? ForwardedClientOf(request, forwardingHeader_, nearest, forwardedFrom_)
                              : nearest;
    const bool isLetIn = Identify(*visitor, client);
    if (logsConnections_) LogConnection(*visitor, client, request.target(), isLetIn);
    if (!isLetIn) {
      co_await asio::async_write(stream, asio::buffer(kTooManyConnections), use_awaitable);
      co_return false;
    }
    const std::optional<Endpoint> endpoint = EndpointAt(request.target());
    if (endpoint && WebSocket::IsUpgrade(request)) {
      stream.tls() ? Upgrade(visitor, *endpoint, request) : HandOver(visitor, *endpoint, request);
      co_return true;
    }
    if (request.target() == kHealthTarget)
      co_await SendHealth(stream, request);
    else
      co_await SendFile(stream, request);
    co_return false;
  }

  // 200 while the server is well, 503 while it is not, with a line that says how it stands.
  asio::awaitable<void> SendHealth(Stream& stream, const HttpRequest& request) {
    const Responder::Health health = responder_->HealthNow();
    const http::status status = health.isWell ? http::status::ok : http::status::service_unavailable;
    const std::string body = health.said + "\n";
    const std::string answer = fmt::format(
        "HTTP/1.1 {} {}\r\nContent-Type: text/plain\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
        static_cast<int>(status), std::string_view(http::obsolete_reason(status)), body.size(),
        request.method() == http::verb::head ? "" : body);
    stream.AbortAfter(kPatience);
    co_await asio::async_write(stream, asio::buffer(answer), use_awaitable);
  }

  // Who came from where, through which proxies, to which of the servers.
  static void LogConnection(Visitor& visitor, const Client& client, std::string_view target, bool isLetIn) {
    std::vector<IpAddress> proxies = visitor.proxies;
    // Refused, and so still counted as the proxy that named the client.
    if (client != visitor.client) proxies.push_back(*visitor.client);
    std::string through;
    for (auto proxy = proxies.rbegin(); proxy != proxies.rend(); ++proxy)
      through += (through.empty() ? " through " : ", ") + proxy->ToString();
    ErrorCode error;
    const tcp::endpoint server = visitor.stream.socket().local_endpoint(error);
    LogInfo("[SocketListener] A connection from {}{} reached {} for {}{}", NameOf(client), through,
            error ? "?" : Address{.host = server.address().to_string(), .port = server.port()}.HostAndPort(),
            LoggedTarget(target),
            isLetIn ? "" : ", and was refused: that client has its fill of connections");
  }

  // A connection that the server cut off, rather than one that closed as asked or whose client went.
  static void LogWhy(const Client& client, std::string_view why) {
    if (!why.empty()) LogInfo("[SocketListener] Closing a connection from {}: {}", NameOf(client), why);
  }

  // Answers a plain upgrade and gives the socket to the serving thread, which counts it among the client's
  // sockets until it closes.
  void HandOver(VisitorRef visitor, Endpoint endpoint, const HttpRequest& request) {
    WebSocket::AnswerUpgrade(visitor->stream, request, [this, visitor, endpoint](bool isAnswered) {
      const int descriptor = isAnswered ? visitor->stream.Release() : -1;
      if (descriptor < 0) return Dismiss(visitor);
      serving_.Post(
          [this, descriptor, endpoint, client = visitor->client] { Adopt(descriptor, endpoint, client); });
      visitors_.erase(visitor);
    });
  }

  void Upgrade(VisitorRef visitor, Endpoint endpoint, const HttpRequest& request) {
    auto relay = std::make_shared<Relay>(door_);
    const auto onOpen = [this, relay, endpoint, peer = CountedAs(visitor->client)] {
      serving_.Post([this, relay, endpoint, peer] {
        relay->connection = responder_->Open(endpoint, peer, Now());
        Open(relay, *relay->connection);
      });
    };
    const auto onFrame = [this, relay](std::string_view frame) {
      serving_.Post([this, relay, frame = std::string(frame)] { Receive(*relay->connection, frame); });
    };
    const auto onClose = [this, relay, visitor](std::string_view why) {
      LogWhy(visitor->client, why);
      relay->socket.reset();
      Dismiss(visitor);
      serving_.Post([this, relay] {
        if (relay->connection) Closed(*relay->connection);
      });
    };
    relay->socket = visitor->socket = WebSocket::Accept(visitor->stream, request, {onOpen, onFrame, onClose});
  }

  asio::awaitable<void> SendFile(Stream& stream, const HttpRequest& request) {
    const bool isAllowed = request.method() == http::verb::get || request.method() == http::verb::head;
    const std::optional<Path> path = isAllowed ? responder_->FileAt(request.target()) : std::nullopt;
    FileReader file;
    std::optional<uint64_t> size;
    if (path) size = co_await asio::co_spawn(disk_, file.Open(*path), use_awaitable);

    const http::status status = size        ? http::status::ok
                                : isAllowed ? http::status::not_found
                                            : http::status::method_not_allowed;
    std::string chunk = fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n",
                                    static_cast<int>(status), std::string_view(http::obsolete_reason(status)),
                                    size.value_or(0));
    while (!chunk.empty()) {
      stream.AbortAfter(kPatience);
      co_await asio::async_write(stream, asio::buffer(chunk), use_awaitable);
      if (!size || request.method() == http::verb::head) break;
      chunk = co_await asio::co_spawn(disk_, file.ReadChunk(), use_awaitable);
    }
  }

  asio::io_context door_{1};
  std::optional<asio::ssl::context> tls_;
  tcp::acceptor acceptor_{door_};
  asio::thread_pool disk_{1};
  Writer writer_{serving_};
  std::atomic<Duration> clockOffset_ = Duration::min();
  const Duration clockAhead_;
  Responder* responder_ = nullptr;
  const std::vector<AddressRange> proxyProtocolFrom_;
  const std::vector<AddressRange> forwardedFrom_;
  const ForwardingHeader forwardingHeader_;
  const bool logsConnections_;
  Admissions admissions_;
  // For the door's thread.
  std::list<Visitor> visitors_;
  UnexpectedProxyHeaders unexpectedProxyHeaders_;
  // For the serving thread.
  bool isStopping_ = false;
  bool isDoorShut_ = false;
  std::unordered_map<ConnectionId, std::shared_ptr<WebSocket>> connections_;
};

SocketListener::SocketListener(const ListenOptions& options) : loop_(std::make_unique<Loop>(options)) {}

SocketListener::~SocketListener() = default;

const Address& SocketListener::address() const { return loop_->address; }

void SocketListener::Run(Responder& responder) { loop_->Run(responder); }

void SocketListener::Post(std::function<void(Time)> job) {
  loop_->serving_.Post([&loop = *loop_, job = std::move(job)] { job(loop.Now()); });
}

void SocketListener::Stop() {
  loop_->serving_.Post([&loop = *loop_] { loop.Stop(); });
}

Time SocketListener::Now() const { return loop_->Now(); }

}  // namespace gemward::net
