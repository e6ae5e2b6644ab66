#include "process/raw_client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <stdexcept>

#include "net/rooms/protocol.h"
#include "net/sockets/address.h"

namespace gemward {

namespace asio = boost::asio;
using asio::ip::tcp;

void OpenToConnectFrom(tcp::socket& socket, const std::string& address) {
  socket.open(tcp::v4());
  const int late = 1;
  setsockopt(socket.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &late, sizeof(late));
  socket.bind({asio::ip::make_address(address), 0});
}

struct RawClient::Socket {
  asio::io_context context;
  boost::beast::websocket::stream<tcp::socket> stream{context};
};

RawClient::RawClient(const std::string& url, net::Endpoint endpoint, const std::string& fromAddress,
                     const Opening& opening)
    : socket_(std::make_unique<Socket>()) {
  const std::optional<net::Address> address = net::Address::FromUrl(url);
  if (!address) throw std::invalid_argument(url);
  tcp::socket& socket = socket_->stream.next_layer();
  OpenToConnectFrom(socket, fromAddress);
  const timeval patience{.tv_sec = 10, .tv_usec = 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
  socket.connect({asio::ip::make_address(address->host), address->port});
  if (!opening.preamble.empty()) asio::write(socket, asio::buffer(opening.preamble));
  socket_->stream.set_option(boost::beast::websocket::stream_base::decorator(
      [fields = opening.fields](boost::beast::websocket::request_type& request) {
        for (const auto& [name, value] : fields) request.insert(name, value);
      }));
  socket_->stream.handshake(address->host, std::string(net::PathOf(endpoint)));
}

RawClient::~RawClient() = default;

void RawClient::Send(std::string_view op, Json body, int64_t id) {
  boost::system::error_code ignored;
  socket_->stream.write(asio::buffer(net::Encode({std::string(op), id, std::move(body)})), ignored);
}

void RawClient::Burst(const std::function<void()>& sends) {
  const int fd = socket_->stream.next_layer().native_handle();
  const auto cork = [fd](int on) {
    if (setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof(on)) != 0) throw std::runtime_error("TCP_CORK");
  };
  cork(1);
  sends();
  cork(0);
}

std::optional<net::Message> RawClient::Next() {
  const std::optional<std::string> frame = NextFrame();
  return frame ? net::Decode(*frame) : std::nullopt;
}

std::optional<std::string> RawClient::NextFrame() {
  boost::beast::flat_buffer buffer;
  boost::system::error_code error;
  socket_->stream.read(buffer, error);
  if (error) return std::nullopt;
  return boost::beast::buffers_to_string(buffer.data());
}

std::optional<net::Message> RawClient::NextAnswer() {
  for (std::optional<net::Message> message = Next();; message = Next()) {
    if (!message || (message->op != net::room_op::kRoomList && message->op != net::room_op::kReceipt))
      return message;
  }
}

}  // namespace gemward
