#include "net/sockets/socket_listener.h"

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
#include <unordered_map>
#include <unordered_set>

#include "base/log.h"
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
// A starting game asks for the sizes of all its bundles at once.
constexpr size_t kMaxSocketsPerPeer = 256;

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

}  // namespace

class SocketListener::Loop {
 public:
  explicit Loop(const ListenOptions& options) : address(options.address), clockAhead_(options.clockAhead) {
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
        context, *tcp::resolver(context).resolve(address.host, std::to_string(address.port)).begin());
    address.port = acceptor_.local_endpoint().port();
  }

  void Run(Responder& responder) {
    responder_ = &responder;
    asio::co_spawn(context, AcceptAll(), asio::detached);
    ScheduleTick();
    context.run();
  }

  void Stop() {
    acceptor_.close();
    ticker_.cancel();
    readiness_.Stop();
    for (Visitor& visitor : visitors_) {
      visitor.socket ? visitor.socket->Close() : visitor.stream.Abort();
    }
  }

  Time Now() {
    const Duration steady = Read<std::chrono::steady_clock>();
    const Duration offset = Read<std::chrono::system_clock>() - steady;
    Duration known = clockOffset_;
    while (known < offset && !clockOffset_.compare_exchange_weak(known, offset)) {
    }
    return Time(steady + std::max(known, offset) + clockAhead_);
  }

  void Flush() {
    for (Outgoing& outgoing : responder_->TakeOutput()) {
      const auto found = connections_.find(outgoing.connection);
      if (found == connections_.end()) continue;
      outgoing.frame ? found->second->Send(std::move(*outgoing.frame)) : found->second->Close();
    }
  }

  Address address;
  asio::io_context context{1};

 private:
  // An accepted socket.
  struct Visitor {
    Stream stream;
    std::string peer;
    // Both are set once it has asked for an endpoint.
    std::shared_ptr<WebSocket> socket;
    std::optional<ConnectionId> connection;
  };
  using VisitorRef = std::list<Visitor>::iterator;

  void ScheduleTick() {
    ticker_.expires_after(kTickInterval);
    ticker_.async_wait([this](ErrorCode) {
      if (!acceptor_.is_open()) return;
      responder_->Tick(Now());
      Flush();
      ScheduleTick();
    });
  }

  asio::awaitable<void> AcceptAll() {
    while (acceptor_.is_open()) {
      Stream stream(context, tls_ ? &*tls_ : nullptr);
      stream.WriteOn(writer_);
      stream.ReadOn(readiness_);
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
      asio::steady_timer pause(context, kAcceptPause);
      co_await pause.async_wait(use_awaitable);
    }
  }

  void Admit(Stream stream, const asio::ip::address& ip) {
    const std::string peer = ip.to_string();
    if (visitors_.size() >= kMaxSockets || (!ip.is_loopback() && peers_.count(peer) >= kMaxSocketsPerPeer))
      return;
    peers_.insert(peer);
    const VisitorRef visitor = visitors_.insert(visitors_.end(), {std::move(stream), peer});
    // A failure here is the visitor's: a broken handshake, a malformed request, a missed deadline.
    asio::co_spawn(context, Serve(visitor), [this, visitor](const std::exception_ptr&, bool isUpgraded) {
      if (!isUpgraded) Dismiss(visitor);
    });
  }

  void Dismiss(VisitorRef visitor) {
    if (const std::optional<ConnectionId> connection = visitor->connection) {
      connections_.erase(*connection);
      responder_->Close(*connection, Now());
      Flush();
    }
    visitor->stream.Abort();
    peers_.erase(peers_.find(visitor->peer));
    visitors_.erase(visitor);
  }

  // True when the visitor lives on as a WebSocket.
  asio::awaitable<bool> Serve(VisitorRef visitor) {
    Stream& stream = visitor->stream;
    stream.AbortAfter(kPatience);
    if (stream.tls()) co_await stream.tls()->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    boost::beast::flat_buffer buffer;
    http::request_parser<http::empty_body> parser;
    co_await http::async_read_header(stream, buffer, parser, use_awaitable);

    const HttpRequest& request = parser.get();
    const std::optional<Endpoint> endpoint = EndpointAt(request.target());
    if (endpoint && WebSocket::IsUpgrade(request)) {
      Upgrade(visitor, *endpoint, request);
      co_return true;
    }
    co_await SendFile(stream, request);
    co_return false;
  }

  void Upgrade(VisitorRef visitor, Endpoint endpoint, const HttpRequest& request) {
    const auto onOpen = [this, visitor, endpoint] {
      visitor->connection = responder_->Open(endpoint, visitor->peer, Now());
      connections_[*visitor->connection] = visitor->socket;
    };
    const auto onFrame = [this, visitor](std::string_view frame) {
      responder_->Receive(*visitor->connection, frame, Now());
      Flush();
    };
    visitor->socket =
        WebSocket::Accept(visitor->stream, request, {onOpen, onFrame, [this, visitor] { Dismiss(visitor); }});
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

  std::optional<asio::ssl::context> tls_;
  tcp::acceptor acceptor_{context};
  asio::steady_timer ticker_{context};
  asio::thread_pool disk_{1};
  Writer writer_{context};
  Readiness readiness_{context, writer_};
  std::atomic<Duration> clockOffset_ = Duration::min();
  const Duration clockAhead_;
  Responder* responder_ = nullptr;
  std::list<Visitor> visitors_;
  std::unordered_multiset<std::string> peers_;
  std::unordered_map<ConnectionId, std::shared_ptr<WebSocket>> connections_;
};

SocketListener::SocketListener(const ListenOptions& options) : loop_(std::make_unique<Loop>(options)) {}

SocketListener::~SocketListener() = default;

const Address& SocketListener::address() const { return loop_->address; }

void SocketListener::Run(Responder& responder) { loop_->Run(responder); }

void SocketListener::Post(std::function<void(Time)> job) {
  asio::post(loop_->context, [&loop = *loop_, job = std::move(job)] {
    job(loop.Now());
    loop.Flush();
  });
}

void SocketListener::Stop() {
  asio::post(loop_->context, [&loop = *loop_] { loop.Stop(); });
}

Time SocketListener::Now() const { return loop_->Now(); }

}  // namespace gemward::net
