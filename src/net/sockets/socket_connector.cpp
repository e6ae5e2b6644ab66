/*
 * Makes WebSocket links and HTTP transfers on one network thread, while their owners poll for the
 * results. A handle and the work it starts share one call object: the handle posts jobs to the
 * network thread, which leaves frames, state and progress in the call under its mutex. Both kinds
 * begin with the same dial; then a link upgrades to a WebSocket, and a transfer sends one request
 * and reads the answer. A network failure is logged and shows as a closed link or an unreachable
 * status.
 */
#include "net/sockets/socket_connector.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "base/log.h"
#include "net/sockets/address.h"
#include "net/sockets/web_socket.h"

namespace gemward::net {
namespace {

using asio::use_awaitable;

// A body over 1 GiB (1,073,741,824 bytes) fails the transfer, as the whole of it is held in
// memory.
constexpr uint64_t kMaxDownloadBytes = uint64_t{1024} * 1024 * 1024;
constexpr size_t kReadBytes = size_t{64} * 1024;
constexpr unsigned kHttp11 = 11;

// The handshake failed on the server's certificate.
bool IsUntrusted(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const boost::system::system_error& error) {
    // The value is a packed OpenSSL error only in this category, so the category is tested before
    // the reason is taken out.
    return error.code().category() == asio::error::get_ssl_category() &&
           ERR_GET_REASON(static_cast<unsigned long>(error.code().value())) ==
               SSL_R_CERTIFICATE_VERIFY_FAILED;
  } catch (...) {
    return false;
  }
}

// What links and transfers have in common: a stream to set up on the network thread, and results that the
// caller's thread reads under the mutex.
struct Call {
  // The stream reads `this->address` because the parameter has been moved from by then, so
  // `address` must stay declared ahead of `stream`.
  Call(asio::io_context& context, asio::ssl::context& tls, Address address)
      : context(context),
        address(std::move(address)),
        stream(context, this->address.isSecure ? &tls : nullptr) {}

  asio::awaitable<void> Dial() {
    asio::ip::tcp::resolver resolver(context);
    const std::string port = std::to_string(address.port);
    const auto endpoints = co_await resolver.async_resolve(address.host, port, use_awaitable);
    // Abandoning during the lookup finds no open socket to abort, so without this test the connect
    // would open one and go on for nobody.
    if (isAbandoned) throw boost::system::system_error(asio::error::operation_aborted);
    co_await asio::async_connect(stream.socket(), endpoints, use_awaitable);
    if (Stream::Tls* tls = stream.tls()) {
      SSL_set_tlsext_host_name(tls->native_handle(), address.host.c_str());
      // The context's peer verification checks the chain; this adds that the certificate names
      // this host. Both it and the server name above must be set before the handshake, which uses
      // them.
      tls->set_verify_callback(asio::ssl::host_name_verification(address.host));
      co_await tls->async_handshake(asio::ssl::stream_base::client, use_awaitable);
    }
  }

  // Runs as a posted job. The flag goes up before the abort, so that whatever the abort ends finds
  // it set and logs nothing.
  void Abandon() {
    isAbandoned = true;
    stream.Abort();
  }

  void Report(const std::exception_ptr& failure) const {
    try {
      if (!isAbandoned) std::rethrow_exception(failure);
    } catch (const boost::system::system_error& error) {
      if (IsUntrusted(std::current_exception())) {
        LogWarning(
            "[SocketConnector] {}: the server's certificate is not one that this game trusts ({}). Start "
            "the game with --trust naming the file of the server's certificate, or give the server one "
            "that the system trusts",
            address.Url(), error.code().message());
      } else {
        LogWarning("[SocketConnector] {}: {}", address.Url(), error.code().message());
      }
    }
  }

  asio::io_context& context;
  const Address address;
  Stream stream;
  // Touched on the network thread only, and so not under the mutex.
  bool isAbandoned = false;
  std::mutex mutex;
};

struct LinkCall : Call {
  using Call::Call;

  // Calls `onArrival` for Open as well as for Closed, and only after letting go of the mutex: a
  // callback that calls `state()` or `Receive()` would otherwise deadlock on it.
  void SetState(LinkState next) {
    {
      const std::lock_guard lock(mutex);
      state = next;
    }
    if (onArrival) onArrival();
  }
  // A dial that failed closes the link as any close does, and its owner hears of it in the same way.
  void Refuse(const std::exception_ptr& failure) {
    {
      // Set before the state turns Closed, so that whoever sees the link closed already finds the
      // reason.
      const std::lock_guard lock(mutex);
      isUntrusted = IsUntrusted(failure);
    }
    SetState(LinkState::Closed);
  }

  std::function<void()> onArrival;
  std::shared_ptr<WebSocket> socket;
  // Frames sent before `socket` exists, in order. Both belong to the network thread.
  std::vector<std::string> unsent;
  // Under the mutex.
  LinkState state = LinkState::Connecting;
  bool isUntrusted = false;
  std::deque<std::string> arrived;
};

class SocketLink : public Link {
 public:
  explicit SocketLink(std::shared_ptr<LinkCall> call) : call_(std::move(call)) {}

  // Posting throws only when memory has run out, and then ending the program is the answer.
  ~SocketLink() override {  // NOLINT(bugprone-exception-escape)
    // Taken first, since the capture below moves `call_` away. A link dropped while it still dials
    // is abandoned, and its unsent frames go with it.
    asio::io_context& context = call_->context;
    asio::post(context,
               [call = std::move(call_)] { call->socket ? call->socket->Close() : call->Abandon(); });
  }

  void Start(Endpoint endpoint) {
    // `Dial` runs on a bare `this`; the completion handler's copy of the pointer is what keeps the
    // call alive until it ends, even when the link is gone.
    asio::co_spawn(call_->context, call_->Dial(),
                   [call = call_, endpoint](const std::exception_ptr& failure) {
                     if (failure) call->Report(failure);
                     if (failure) return call->Refuse(failure);
                     // The dial can succeed just before the abandoning job runs, which leaves no
                     // failure to report but also no owner to upgrade for.
                     if (call->isAbandoned) return call->SetState(LinkState::Closed);
                     Upgrade(call, endpoint);
                   });
  }

  LinkState state() const override {
    const std::lock_guard lock(call_->mutex);
    // Frames outlast the connection: if two have arrived when the server closes, this says Open
    // until `Receive` has taken both, and Closed after that.
    return call_->arrived.empty() ? call_->state : LinkState::Open;
  }

  void Send(std::string frame) override {
    asio::post(call_->context, [call = call_, frame = std::move(frame)]() mutable {
      call->socket ? call->socket->Send(std::move(frame)) : call->unsent.push_back(std::move(frame));
    });
  }

  bool untrusted() const override {
    const std::lock_guard lock(call_->mutex);
    return call_->isUntrusted;
  }

  std::optional<std::string> Receive() override {
    const std::lock_guard lock(call_->mutex);
    if (call_->arrived.empty()) return std::nullopt;
    std::string frame = std::move(call_->arrived.front());
    call_->arrived.pop_front();
    return frame;
  }

 private:
  static void Upgrade(const std::shared_ptr<LinkCall>& call, Endpoint endpoint) {
    const auto onFrame = [call](std::string_view frame) {
      {
        const std::lock_guard lock(call->mutex);
        call->arrived.emplace_back(frame);
      }
      if (call->onArrival) call->onArrival();
    };
    call->socket =
        WebSocket::Connect(call->stream, call->address.HostAndPort(), PathOf(endpoint),
                           {.onOpen = [call] { call->SetState(LinkState::Open); },
                            .onFrame = onFrame,
                            .onClose = [call](std::string_view) { call->SetState(LinkState::Closed); }});
    // Goes out without waiting for `onOpen`. A later `Send` is a job on this same thread, so it
    // cannot run before this loop ends and overtake the earlier frames.
    for (std::string& frame : std::exchange(call->unsent, {})) call->socket->Send(std::move(frame));
  }

  std::shared_ptr<LinkCall> call_;
};

struct TransferCall : Call {
  using Call::Call;

  // Takes the target by value, because the coroutine is suspended in the dial long after its
  // caller's string may have gone.
  asio::awaitable<void> Run(HttpMethod method, std::string target) {
    co_await Dial();
    HttpRequest request(method == HttpMethod::Head ? http::verb::head : http::verb::get, target, kHttp11);
    request.set(http::field::host, address.HostAndPort());
    request.keep_alive(false);
    co_await http::async_write(stream, request, use_awaitable);

    boost::beast::flat_buffer buffer;
    buffer.reserve(kReadBytes);
    http::response_parser<http::string_body> response;
    response.body_limit(kMaxDownloadBytes);
    // An answer to HEAD may state a Content-Length of 5000 with no body behind it; unless told,
    // the parser would wait for those 5000 bytes.
    response.skip(method == HttpMethod::Head);
    while (!response.is_done()) {
      co_await http::async_read_some(stream, buffer, response, use_awaitable);
      // Locked only after the read and released as the pass ends, so the mutex is never held while
      // the coroutine is suspended.
      const std::lock_guard lock(mutex);
      // Bytes so far and the total, such as 65536 of 1000000; the total is 0 when the server
      // states no length, as with a chunked body.
      progress = {response.get().body().size(), response.content_length().value_or(0)};
    }
    // One lock covers the body and the status, so a caller that sees the final status can take the
    // whole body at once.
    const std::lock_guard lock(mutex);
    body = std::move(response.get().body());
    progress.status = static_cast<HttpStatus>(response.get().result_int());
  }

  // Under the mutex.
  TransferProgress progress;
  std::string body;
};

class SocketTransfer : public Transfer {
 public:
  SocketTransfer(std::shared_ptr<TransferCall> started, HttpMethod method, std::string target)
      : call_(std::move(started)) {
    asio::co_spawn(call_->context, call_->Run(method, std::move(target)),
                   [call = call_](const std::exception_ptr& failure) {
                     // Ends the connection after success too, as each transfer dials its own.
                     call->stream.Abort();
                     if (!failure) return;
                     call->Report(failure);
                     const std::lock_guard lock(call->mutex);
                     call->progress.status = HttpStatus::Unreachable;
                   });
  }

  // Posting throws only when memory has run out, and then ending the program is the answer.
  ~SocketTransfer() override {  // NOLINT(bugprone-exception-escape)
    asio::io_context& context = call_->context;
    asio::post(context, [call = std::move(call_)] { call->Abandon(); });
  }

  TransferProgress progress() const override {
    const std::lock_guard lock(call_->mutex);
    return call_->progress;
  }

  std::string TakeBody() override {
    const std::lock_guard lock(call_->mutex);
    // Empty until the transfer has succeeded, and to be taken once, since it moves the body out.
    return std::move(call_->body);
  }

 private:
  std::shared_ptr<TransferCall> call_;
};

}  // namespace

struct SocketConnector::Network {
  // The context for a call to this address. The system's certificate authorities take a good part of a
  // start to read, and a game that plays on its own server over loopback never needs them, so they are
  // read for the first secure call.
  asio::ssl::context& TlsFor(const Address& address) {
    if (address.isSecure && trustsTheSystem)
      std::call_once(systemAuthorities, [this] { tls.set_default_verify_paths(); });
    // Plain addresses get it too; `Call` then passes a null pointer to its stream instead.
    return tls;
  }

  Address home;
  bool trustsTheSystem = false;
  std::once_flag systemAuthorities;
  asio::ssl::context tls{asio::ssl::context::tls_client};
  asio::io_context context{1};
  // Joins when destroyed. It is declared after the context so that the join comes before the
  // context it runs is destroyed.
  std::jthread thread;
  // Destroyed first, which lets the context run dry and its thread end.
  asio::executor_work_guard<Stream::executor_type> work = asio::make_work_guard(context);
};

SocketConnector::SocketConnector(std::string_view url, const Path& authorityFile)
    : network_(std::make_unique<Network>()) {
  const std::optional<Address> home = Address::FromUrl(url);
  if (!home)
    throw std::invalid_argument(
        fmt::format("\"{}\" is not of the form ws://host:port or wss://host:port", url));
  network_->home = *home;
  // Without this a TLS client completes the handshake with any certificate.
  network_->tls.set_verify_mode(asio::ssl::verify_peer);
  SSL_CTX_set_min_proto_version(network_->tls.native_handle(), TLS1_2_VERSION);
  network_->trustsTheSystem = authorityFile.empty();
  try {
    if (!authorityFile.empty()) network_->tls.load_verify_file(authorityFile);
  } catch (const boost::system::system_error& error) {
    throw std::runtime_error(fmt::format(
        "{} (--trust) cannot be read as a certificate in PEM: {}. Name the file of the server's certificate, "
        "or leave --trust out for one that the system trusts",
        authorityFile.string(), error.code().message()));
  }
  // Started last, so that the TLS settings above are made before any call can use them, and a
  // constructor that throws has no thread to stop.
  network_->thread = std::jthread([&context = network_->context] { context.run(); });
}

SocketConnector::~SocketConnector() = default;

std::unique_ptr<Link> SocketConnector::Connect(Endpoint endpoint, std::string_view address) {
  return Connect(endpoint, address, nullptr);
}

std::unique_ptr<Link> SocketConnector::Connect(Endpoint endpoint, std::string_view address,
                                               std::function<void()> onArrival) {
  const Address& home = network_->home;
  const std::optional<Address> target = address.empty() ? home : Address::FromUrl(address);
  // A malformed address falls back to home only so that there is a call to build the closed link
  // on; it is not dialed.
  const Address& calling = target.value_or(home);
  const auto call = std::make_shared<LinkCall>(network_->context, network_->TlsFor(calling), calling);
  call->onArrival = std::move(onArrival);
  auto link = std::make_unique<SocketLink>(call);
  if (target && (target->isSecure || !home.isSecure)) {
    link->Start(endpoint);
  } else {
    LogWarning("[SocketConnector] Not connecting to \"{}\", which is malformed or lacks TLS", address);
    // Runs on the caller's thread, so `onArrival` is called before `Connect` has returned the
    // link.
    call->SetState(LinkState::Closed);
  }
  return link;
}

std::unique_ptr<Transfer> SocketConnector::Fetch(HttpMethod method, std::string_view target) {
  auto call =
      std::make_shared<TransferCall>(network_->context, network_->TlsFor(network_->home), network_->home);
  return std::make_unique<SocketTransfer>(std::move(call), method, std::string(target));
}

}  // namespace gemward::net
