#include "net/sockets/socket_listener.h"

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/log.h"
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
constexpr size_t kMaxSockets = 50'000;
// For a trusted proxy's header, which it sends at once.
constexpr Duration kProxyHeaderPatience = 3s;
// How often the start of a header that has come in part is looked at again.
constexpr Duration kProxyHeaderPoll = 10ms;
constexpr std::string_view kTooManyConnections =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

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

// How many sockets are open, and from which clients, over the two threads.
class Admissions {
 public:
  explicit Admissions(size_t perClient) : perClient_(perClient) {}

  // A client that is not `isHeld` is held to no bound of its own.
  bool Enter(const std::string& client, bool isHeld) {
    const std::lock_guard lock(mutex_);
    if (clients_.size() >= kMaxSockets || (isHeld && clients_.count(client) >= perClient_)) return false;
    clients_.insert(client);
    return true;
  }

  // Counts a socket that entered as `from`, a proxy, as its client's from now on. False, with the socket
  // still counted as `from`, when that client has its fill.
  bool Move(const std::string& from, const std::string& to, bool isHeld) {
    const std::lock_guard lock(mutex_);
    if (isHeld && clients_.count(to) >= perClient_) return false;
    clients_.erase(clients_.find(from));
    clients_.insert(to);
    return true;
  }

  void Leave(const std::string& client) {
    const std::lock_guard lock(mutex_);
    clients_.erase(clients_.find(client));
  }

 private:
  const size_t perClient_;
  std::mutex mutex_;
  std::unordered_multiset<std::string> clients_;
};

// The serving thread's side of a WebSocket over TLS, which Beast reads and writes on the door's thread.
class Relay : public WebSocket, public std::enable_shared_from_this<Relay> {
 public:
  explicit Relay(asio::io_context& door) : door_(door) {}

  void Send(std::string frame) override {
    asio::post(door_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
      if (self->socket) self->socket->Send(std::move(frame));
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
        countsLoopback_(options.countsLoopback),
        admissions_(options.connectionsPerAddress) {
    address.isSecure = !options.certificateFile.empty();
    if (!address.isSecure && !address.IsLoopback() && !options.isInsecure) {
      throw std::invalid_argument("Listening beyond loopback needs a certificate and its key, or --insecure");
    }
    if (address.isSecure) {
      tls_.emplace(asio::ssl::context::tls_server);
      SSL_CTX_set_min_proto_version(tls_->native_handle(), TLS1_2_VERSION);
      tls_->use_certificate_chain_file(options.certificateFile);
      tls_->use_private_key_file(options.keyFile, asio::ssl::context::pem);
    }
    acceptor_ = tcp::acceptor(
        door_, *tcp::resolver(door_).resolve(address.host, std::to_string(address.port)).begin());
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
        outgoing.bytes() ? socket->Send(outgoing.Take()) : socket->Close();
      }
    }
  }

  Address address;
  ServingLoop serving_;

 private:
  // An accepted socket, until it is a plain WebSocket on the serving thread, or for as long as it lives.
  struct Visitor {
    Stream stream;
    // The client, as the connection's peer or a trusted proxy names it; `peer` is its text, under which the
    // socket is counted.
    IpAddress client;
    std::string peer;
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

  void Adopt(int descriptor, Endpoint endpoint, const std::string& peer) {
    const ConnectionId connection = responder_->Open(endpoint, peer, Now());
    const auto onFrame = [this, connection](std::string_view frame) { Receive(connection, frame); };
    const auto onClose = [this, connection, peer] {
      Closed(connection);
      admissions_.Leave(peer);
    };
    const std::shared_ptr<WebSocket> socket =
        net::Serve(descriptor, serving_, writer_, {{}, onFrame, onClose});
    if (socket) return Open(socket, connection);
    responder_->Close(connection, Now());
    admissions_.Leave(peer);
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
    const IpAddress client = FromAsio(ip);
    if (!admissions_.Enter(client.ToString(), IsHeld(client))) return;
    const VisitorRef visitor =
        visitors_.insert(visitors_.end(), {std::move(stream), client, client.ToString()});
    // A failure here is the visitor's: a broken handshake, a malformed request, a missed deadline.
    asio::co_spawn(door_, Serve(visitor), [this, visitor](const std::exception_ptr&, bool isUpgraded) {
      if (!isUpgraded) Dismiss(visitor);
    });
  }

  void Dismiss(VisitorRef visitor) {
    visitor->stream.Abort();
    admissions_.Leave(visitor->peer);
    visitors_.erase(visitor);
  }

  // Whether a client is held to the bound of sockets at once. A trusted proxy carries many clients.
  bool IsHeld(const IpAddress& client) const {
    return (countsLoopback_ || !client.IsLoopback()) && !AnyContains(proxyProtocolFrom_, client) &&
           !AnyContains(forwardedFrom_, client);
  }

  // Counts the visitor's socket as the client's that a trusted proxy names. False when that client has its
  // fill of sockets.
  bool Identify(Visitor& visitor, const IpAddress& client) {
    if (client == visitor.client) return true;
    std::string peer = client.ToString();
    if (!admissions_.Move(visitor.peer, peer, IsHeld(client))) return false;
    visitor.client = client;
    visitor.peer = std::move(peer);
    return true;
  }

  // Takes the PROXY protocol's header off the start of the stream, reading nothing of what follows it, and
  // counts the visitor as the client that it names. Throws when there is no whole header in time, or when
  // that client has its fill of sockets.
  asio::awaitable<void> ReadProxyHeader(VisitorRef visitor) {
    visitor->stream.AbortAfter(kProxyHeaderPatience);
    Stream::Socket& socket = visitor->stream.socket();
    std::array<char, kMaxProxyHeaderBytes> start{};
    for (;;) {
      // Until the deadline closes the socket, which fails the look.
      const size_t count =
          co_await socket.async_receive(asio::buffer(start), asio::socket_base::message_peek, use_awaitable);
      const ProxyHeader header = ParseProxyHeader({start.data(), count});
      if (header.status == ProxyHeader::Status::Invalid) {
        LogWarning("[SocketListener] A connection from {} opened without a PROXY protocol header",
                   visitor->peer);
        throw std::runtime_error("no PROXY protocol header");
      }
      if (header.status == ProxyHeader::Status::Complete) {
        co_await asio::async_read(socket, asio::buffer(start.data(), header.size), use_awaitable);
        if (!Identify(*visitor, header.source.value_or(visitor->client)))
          throw std::runtime_error("too many connections");
        co_return;
      }
      // Until the rest comes.
      asio::steady_timer pause(door_, kProxyHeaderPoll);
      co_await pause.async_wait(use_awaitable);
    }
  }

  // True when the visitor lives on as a WebSocket.
  asio::awaitable<bool> Serve(VisitorRef visitor) {
    Stream& stream = visitor->stream;
    if (AnyContains(proxyProtocolFrom_, visitor->client)) {
      co_await ReadProxyHeader(visitor);
    }
    stream.AbortAfter(kPatience);
    if (stream.tls()) co_await stream.tls()->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    boost::beast::flat_buffer buffer;
    http::request_parser<http::empty_body> parser;
    co_await http::async_read_header(stream, buffer, parser, use_awaitable);

    const HttpRequest& request = parser.get();
    if (AnyContains(forwardedFrom_, visitor->client)) {
      std::vector<std::string_view> values;
      for (auto [field, end] = request.equal_range(NameOf(forwardingHeader_)); field != end; ++field)
        values.emplace_back(field->value());
      if (!Identify(*visitor, ForwardedClient(forwardingHeader_, values, visitor->client, forwardedFrom_))) {
        // An answer, where a close would tell the proxy that the server has failed, and it would take the
        // server out of its list for everyone.
        co_await asio::async_write(stream, asio::buffer(kTooManyConnections), use_awaitable);
        co_return false;
      }
    }
    const std::optional<Endpoint> endpoint = EndpointAt(request.target());
    if (endpoint && WebSocket::IsUpgrade(request)) {
      stream.tls() ? Upgrade(visitor, *endpoint, request) : HandOver(visitor, *endpoint, request);
      co_return true;
    }
    co_await SendFile(stream, request);
    co_return false;
  }

  // Answers a plain upgrade and gives the socket to the serving thread, which counts it among the peer's
  // sockets until it closes.
  void HandOver(VisitorRef visitor, Endpoint endpoint, const HttpRequest& request) {
    WebSocket::AnswerUpgrade(visitor->stream, request, [this, visitor, endpoint](bool isAnswered) {
      const int descriptor = isAnswered ? visitor->stream.Release() : -1;
      if (descriptor < 0) return Dismiss(visitor);
      serving_.Post(
          [this, descriptor, endpoint, peer = visitor->peer] { Adopt(descriptor, endpoint, peer); });
      visitors_.erase(visitor);
    });
  }

  void Upgrade(VisitorRef visitor, Endpoint endpoint, const HttpRequest& request) {
    auto relay = std::make_shared<Relay>(door_);
    const auto onOpen = [this, relay, endpoint, peer = visitor->peer] {
      serving_.Post([this, relay, endpoint, peer] {
        relay->connection = responder_->Open(endpoint, peer, Now());
        Open(relay, *relay->connection);
      });
    };
    const auto onFrame = [this, relay](std::string_view frame) {
      serving_.Post([this, relay, frame = std::string(frame)] { Receive(*relay->connection, frame); });
    };
    const auto onClose = [this, relay, visitor] {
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
  const bool countsLoopback_;
  Admissions admissions_;
  // For the door's thread.
  std::list<Visitor> visitors_;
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
