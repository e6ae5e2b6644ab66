/*
 * Opens a WebSocket, plain or over TLS, from a chosen address and then sends and reads whole
 * messages on it with blocking calls. The constructor goes up the layers in order: TCP, the
 * preamble, TLS where the URL asks for it, and the upgrade. From then on sends and reads go
 * through Socket::With, so they are written once for both kinds of stream.
 */
#include "process/raw_client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <optional>
#include <stdexcept>

#include "net/rooms/protocol.h"
#include "net/sockets/address.h"

namespace gemward {

namespace asio = boost::asio;
using asio::ip::tcp;

void OpenToConnectFrom(tcp::socket& socket, const std::string& address) {
  socket.open(tcp::v4());
  const int late = 1;
  // Has to come before the bind, which with port 0 would otherwise settle on a port at once.
  setsockopt(socket.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &late, sizeof(late));
  socket.bind({asio::ip::make_address(address), 0});
}

// A WebSocket over plain TCP, or over TLS.
struct RawClient::Socket {
  using Plain = boost::beast::websocket::stream<tcp::socket>;
  using Secure = boost::beast::websocket::stream<asio::ssl::stream<tcp::socket>>;

  // Calls `use` with the stream, whichever it is.
  template <class Use>
  auto With(Use use) {
    // The constructor sets just one of the two, and nothing may call this before it has.
    return secure ? use(*secure) : use(*plain);
  }
  tcp::socket& Tcp() { return secure ? secure->next_layer().next_layer() : plain->next_layer(); }

  // Declared ahead of the streams, which refer to the contexts and so must be destroyed first:
  // members go in reverse order.
  asio::io_context context;
  asio::ssl::context tls{asio::ssl::context::tls_client};
  std::optional<Plain> plain;
  std::optional<Secure> secure;
};

RawClient::RawClient(const std::string& url, net::Endpoint endpoint, const std::string& fromAddress,
                     const Opening& opening, const Path& authorityFile)
    : socket_(std::make_unique<Socket>()) {
  const std::optional<net::Address> address = net::Address::FromUrl(url);
  if (!address) throw std::invalid_argument(url);
  if (address->isSecure) {
    socket_->tls.set_verify_mode(asio::ssl::verify_peer);
    if (!authorityFile.empty()) socket_->tls.load_verify_file(authorityFile);
    // Made after the context is set up, since an SSL object takes its verify mode from the context
    // when it is created.
    socket_->secure.emplace(socket_->context, socket_->tls);
  } else {
    socket_->plain.emplace(socket_->context);
  }
  tcp::socket& socket = socket_->Tcp();
  OpenToConnectFrom(socket, fromAddress);
  const timeval patience{.tv_sec = 10, .tv_usec = 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
  // Only IPv4 is asked for, as the socket was opened for it. The port comes from the URL, not from
  // the resolver.
  const auto to = *tcp::resolver(socket_->context).resolve(tcp::v4(), address->host, "").begin();
  socket.connect({to.endpoint().address(), address->port});
  if (!opening.preamble.empty()) asio::write(socket, asio::buffer(opening.preamble));
  if (socket_->secure) {
    auto& tls = socket_->secure->next_layer();
    // The name is sent in the first message of the handshake, so it is set before. The callback
    // below compares it with the certificate's, which the check of the chain alone does not do.
    SSL_set_tlsext_host_name(tls.native_handle(), address->host.c_str());
    tls.set_verify_callback(asio::ssl::host_name_verification(address->host));
    tls.handshake(asio::ssl::stream_base::client);
  }
  socket_->With([&](auto& stream) {
    stream.set_option(boost::beast::websocket::stream_base::decorator(
        [fields = opening.fields](boost::beast::websocket::request_type& request) {
          // Inserting adds a field and replaces none, so a name given twice is sent twice.
          for (const auto& [name, value] : fields) request.insert(name, value);
        }));
    stream.handshake(address->host, std::string(net::PathOf(endpoint)));
  });
}

RawClient::~RawClient() = default;

void RawClient::Send(std::string_view op, Json body, int64_t id) {
  const std::string frame = net::Encode({std::string(op), id, std::move(body)});
  boost::system::error_code ignored;
  socket_->With([&](auto& stream) { stream.write(asio::buffer(frame), ignored); });
}

void RawClient::Burst(const std::function<void()>& sends) {
  const int fd = socket_->Tcp().native_handle();
  const auto cork = [fd](int on) {
    if (setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof(on)) != 0) throw std::runtime_error("TCP_CORK");
  };
  // While corked, the kernel keeps back a partial segment, though for 200 ms at most, and
  // uncorking sends what is left.
  cork(1);
  sends();
  cork(0);
}

std::optional<net::Message> RawClient::Next() {
  const std::optional<std::string> frame = NextFrame();
  // Empty also for a frame that does not decode; NextFrame tells that apart from the end of the
  // connection.
  return frame ? net::Decode(*frame) : std::nullopt;
}

std::optional<std::string> RawClient::NextFrame() {
  boost::beast::flat_buffer buffer;
  boost::system::error_code error;
  socket_->With([&](auto& stream) { stream.read(buffer, error); });
  if (error) return std::nullopt;
  return boost::beast::buffers_to_string(buffer.data());
}

std::optional<net::Message> RawClient::NextAnswer() {
  // An empty message ends the loop too, or it would go on for ever once the connection has ended.
  for (std::optional<net::Message> message = Next();; message = Next()) {
    if (!message || (message->op != net::room_op::kRoomList && message->op != net::room_op::kReceipt))
      return message;
  }
}

}  // namespace gemward
