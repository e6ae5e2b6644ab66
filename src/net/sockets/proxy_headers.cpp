#include "net/sockets/proxy_headers.h"

#include <array>
#include <boost/asio/read.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/field.hpp>
#include <stdexcept>
#include <string_view>

#include "base/log.h"

namespace gemward::net {
namespace {

using namespace std::chrono_literals;
using asio::use_awaitable;

// For a trusted balancer's header, which it sends at once.
constexpr Duration kProxyHeaderPatience = 3s;
// How often the start of a header that has come in part is looked at again.
constexpr Duration kProxyHeaderPoll = 10ms;
// Enough of a start to tell a header from a request or from TLS: version 1's "PROXY ", or the start of
// version 2's signature.
constexpr size_t kTellingBytes = 6;
constexpr auto kUnexpectedHeaderNotes = 1min;

}  // namespace

asio::awaitable<std::optional<IpAddress>> TakeProxyHeader(Stream& stream, const IpAddress& peer) {
  stream.AbortAfter(kProxyHeaderPatience);
  Stream::Socket& socket = stream.socket();
  std::array<char, kMaxProxyHeaderBytes> start{};
  for (;;) {
    // Until the deadline closes the socket, which fails the look.
    const size_t count =
        co_await socket.async_receive(asio::buffer(start), asio::socket_base::message_peek, use_awaitable);
    const ProxyHeader header = ParseProxyHeader({start.data(), count});
    if (header.status == ProxyHeader::Status::Invalid) {
      LogWarning("[SocketListener] A connection from {} opened without a PROXY protocol header",
                 peer.ToString());
      throw std::runtime_error("no PROXY protocol header");
    }
    if (header.status == ProxyHeader::Status::Complete) {
      co_await asio::async_read(socket, asio::buffer(start.data(), header.size), use_awaitable);
      co_return header.source;
    }
    // Until the rest comes.
    asio::steady_timer pause(stream.get_executor(), kProxyHeaderPoll);
    co_await pause.async_wait(use_awaitable);
  }
}

asio::awaitable<bool> OpensWithProxyHeader(Stream& stream) {
  std::array<char, kTellingBytes> start{};
  const size_t count = co_await stream.socket().async_receive(asio::buffer(start),
                                                              asio::socket_base::message_peek, use_awaitable);
  co_return count == start.size() &&
      ParseProxyHeader({start.data(), count}).status != ProxyHeader::Status::Invalid;
}

void UnexpectedProxyHeaders::Note(const IpAddress& from) {
  const auto now = std::chrono::steady_clock::now();
  if (lastNoted_ && now - *lastNoted_ < kUnexpectedHeaderNotes) return;
  lastNoted_ = now;
  LogWarning("[SocketListener] A PROXY header came from {}, which --proxy-protocol-from does not name",
             from.ToString());
}

Client ForwardedClientOf(const HttpRequest& request, ForwardingHeader header, const IpAddress& proxy,
                         const std::vector<AddressRange>& trusted) {
  std::vector<std::string_view> values;
  for (auto [field, end] = request.equal_range(NameOf(header)); field != end; ++field)
    values.emplace_back(field->value());
  return ForwardedClient(header, values, proxy, trusted);
}

}  // namespace gemward::net
