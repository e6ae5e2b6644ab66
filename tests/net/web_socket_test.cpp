/*
 * Runs the server's WebSocket against a Beast client over a loopback connection, with both ends
 * driven by one io_context on the test's thread. Open connects the two and finishes the handshake,
 * after which a test sends from either side. Nothing asynchronous moves on unless the context
 * runs, so each test waits through RunUntil, which polls flags and lists that the handlers fill.
 */
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <string>
#include <vector>

#include "net/sockets/readiness.h"
#include "net/sockets/web_socket.h"
#include "net/sockets/writer.h"

namespace gemward::net {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;
namespace websocket = boost::beast::websocket;

// The server's end of a WebSocket, on a writer, and a client of Beast's own at the other end.
class WebSocketTest : public testing::Test {
 protected:
  // A small receive buffer, which the system does not grow, keeps the server's writes waiting.
  void Open(int receiveBytes = 0) {
    client.next_layer().open(tcp::v4());
    if (receiveBytes) client.next_layer().set_option(asio::socket_base::receive_buffer_size(receiveBytes));
    // The blocking connect returns before accept is called, because the listening socket's backlog
    // completes it; one thread can therefore do both.
    client.next_layer().connect(acceptor.local_endpoint());
    client.read_message_max(size_t{1} << 24);
    Stream stream(context, nullptr);
    acceptor.accept(stream.socket());
    stream.WriteOn(writer);
    stream.ReadOn(readiness);
    bool isShaken = false;
    client.async_handshake("localhost", "/rooms", [&](ErrorCode error) {
      EXPECT_FALSE(error);
      isShaken = true;
    });
    // The buffer and the parser are members because they must outlive this call's start, until the
    // handler has run.
    http::async_read_header(stream, upgradeBuffer, upgrade, [this, stream](ErrorCode error, size_t) mutable {
      ASSERT_FALSE(error);
      server = WebSocket::Accept(
          std::move(stream), upgrade.get(),
          {[this] { isOpen = true; }, [this](std::string_view frame) { serverFrames.emplace_back(frame); },
           [this] { isClosed = true; }});
    });
    // The two halves of the handshake end in separate handlers, in no fixed order, so both flags
    // are needed.
    ASSERT_TRUE(RunUntil([&] { return isOpen && isShaken; }));
  }

  // Runs the context until the condition holds. False when it takes absurdly long.
  bool RunUntil(const std::function<bool()>& isDone) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!isDone() && std::chrono::steady_clock::now() < deadline) {
      // A context that runs out of work stops, and would then return at once without running later
      // handlers until it is restarted.
      if (context.stopped()) context.restart();
      context.run_one_for(100ms);
    }
    return isDone();
  }

  // Reads frames until the client has that many, or the connection ends.
  void ReadFrames(size_t count) {
    std::function<void()> readNext = [&] {
      client.async_read(received, [&](ErrorCode error, size_t) {
        if (error) return;
        frames.push_back(boost::beast::buffers_to_string(received.data()));
        // Beast appends to the buffer, so without this the next frame would start with the bytes
        // of this one.
        received.clear();
        if (frames.size() < count) readNext();
      });
    };
    readNext();
    EXPECT_TRUE(RunUntil([&] { return frames.size() >= count; }));
  }

  // Members are destroyed in reverse order, so the context must stay first, ahead of everything
  // built on it.
  asio::io_context context;
  Writer writer{context};
  Readiness readiness{context, writer};
  tcp::acceptor acceptor{context, {asio::ip::address_v4::loopback(), 0}};
  websocket::stream<tcp::socket> client{context};
  boost::beast::flat_buffer upgradeBuffer;
  http::request_parser<http::empty_body> upgrade;
  std::shared_ptr<WebSocket> server;
  bool isOpen = false;
  bool isClosed = false;
  boost::beast::flat_buffer received;
  std::vector<std::string> frames;
  std::vector<std::string> serverFrames;
};

TEST_F(WebSocketTest, FramesOfEveryLengthArriveWholeAndInOrderAheadOfTheClose) {
  Open(4096);
  std::vector<std::string> sent;
  // The lengths sit on both sides of each change in the head: up to 125 fits the second byte, up
  // to 65,535 takes two more, and anything longer takes eight.
  for (const size_t length : {0, 1, 125, 126, 127, 65'535, 65'536, 300'000}) {
    sent.push_back(std::string(length, static_cast<char>('a' + sent.size())));
  }
  // Some in one pass, and some in another while the first are still under way.
  for (size_t index = 0; index < 5; ++index) server->Send(sent[index]);
  // The posted job runs only once ReadFrames drives the context, by which time the first five
  // sends have been made.
  asio::post(context, [&] {
    for (size_t index = 5; index < sent.size(); ++index) server->Send(sent[index]);
    server->Close();
  });
  ReadFrames(sent.size());
  EXPECT_EQ(frames, sent);

  // The close follows the frames.
  ErrorCode error;
  client.async_read(received, [&](ErrorCode result, size_t) { error = result; });
  EXPECT_TRUE(RunUntil([&] { return isClosed && error; }));
  // Beast reports this error after a close frame; a connection that was merely dropped would give
  // another.
  EXPECT_EQ(error, websocket::error::closed);
}

TEST_F(WebSocketTest, TheServerReadsEveryFrameOfAClientAndAnswersItsPingAndClose) {
  Open();
  std::vector<std::string> sent;
  for (const size_t length : {0, 1, 125, 126, 65'536, 200'000}) {
    sent.push_back(std::string(length, static_cast<char>('a' + sent.size())));
  }
  // Long messages go in pieces, and a ping between them.
  client.write_buffer_bytes(4096);
  client.auto_fragment(true);
  size_t written = 0;
  std::function<void()> writeNext = [&] {
    if (written == 3) client.async_ping("hi", [](ErrorCode error) { EXPECT_FALSE(error); });
    // Beast allows one message write at a time, so the next starts from the handler of the last.
    // The buffer only points into sent, which must stay unchanged meanwhile.
    client.async_write(asio::buffer(sent[written]), [&](ErrorCode error, size_t) {
      ASSERT_FALSE(error);
      if (++written < sent.size()) writeNext();
    });
  };
  std::string pong;
  client.control_callback([&](websocket::frame_type kind, std::string_view payload) {
    if (kind == websocket::frame_type::pong) pong = payload;
  });
  writeNext();
  // Asks for no frames but still starts a read, since Beast handles control frames, such as the
  // pong, only while reading.
  ReadFrames(0);
  EXPECT_TRUE(RunUntil([&] { return serverFrames.size() == sent.size() && !pong.empty(); }));
  EXPECT_EQ(serverFrames, sent);
  EXPECT_EQ(pong, "hi");

  // A default ErrorCode means success, so a value that stands for "not yet" tells a finished close
  // from a pending one.
  ErrorCode closeError = asio::error::would_block;
  client.async_close(websocket::close_code::normal, [&](ErrorCode error) { closeError = error; });
  EXPECT_TRUE(RunUntil([&] { return isClosed && closeError != asio::error::would_block; }));
  EXPECT_FALSE(closeError);
}

TEST_F(WebSocketTest, AClientThatBreaksTheProtocolIsCutOff) {
  Open();
  // Unmasked, as no client may send.
  const std::string unmasked = "\x81\x02hi";
  // Writes straight to the TCP socket, past the client's own framing, which would add a mask. 0x81
  // is a final text frame and 0x02 its length, without the mask bit.
  asio::async_write(client.next_layer(), asio::buffer(unmasked), [](ErrorCode, size_t) {});
  EXPECT_TRUE(RunUntil([this] { return isClosed; }));
  EXPECT_TRUE(serverFrames.empty());
}

TEST_F(WebSocketTest, APeerThatLeavesTooMuchUnreadIsCutOff) {
  Open(4096);
  const std::string frame(1 << 20, 'x');
  // Offers up to 40 frames of 1 MiB that the client never reads, and stops early once the server
  // has cut it off. The short run after each send lets the writing proceed and the closing handler
  // be called.
  for (int count = 0; count < 40 && !isClosed; ++count) {
    server->Send(frame);
    context.restart();
    context.run_for(10ms);
  }
  EXPECT_TRUE(RunUntil([this] { return isClosed; }));
}

}  // namespace
}  // namespace gemward::net
