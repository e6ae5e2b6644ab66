#include "net/sockets/served_socket.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "net/sockets/web_socket.h"

namespace gemward::net {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;
namespace websocket = boost::beast::websocket;

// Served sockets on a serving loop and its writer, each with a client of Beast's own at the other end. The
// clients' context and the loop take turns on the test's thread.
class ServedSocketTest : public testing::Test {
 protected:
  struct Connection {
    explicit Connection(asio::io_context& context) : client(context) {}

    websocket::stream<tcp::socket> client;
    boost::beast::flat_buffer received;
    std::vector<std::string> frames;
    std::function<void()> readNext;
    std::shared_ptr<WebSocket> server;
    std::vector<std::string> serverFrames;
    bool isClosed = false;
    // Why the server cut it off, if it did.
    std::string why;
  };

  // A small receive buffer, which the system does not grow, keeps the server's writes waiting.
  Connection& Open(int receiveBytes = 0) {
    Connection& connection = connections.emplace_back(context);
    connection.client.next_layer().open(tcp::v4());
    if (receiveBytes) {
      connection.client.next_layer().set_option(asio::socket_base::receive_buffer_size(receiveBytes));
    }
    connection.client.next_layer().connect(acceptor.local_endpoint());
    connection.client.read_message_max(size_t{1} << 24);
    Stream stream(context, nullptr);
    acceptor.accept(stream.socket());
    bool isShaken = false;
    connection.client.async_handshake("localhost", "/rooms", [&](ErrorCode error) {
      EXPECT_FALSE(error);
      isShaken = true;
    });
    boost::beast::flat_buffer buffer;
    http::request_parser<http::empty_body> upgrade;
    http::async_read_header(stream, buffer, upgrade, [&, stream](ErrorCode error, size_t) mutable {
      ASSERT_FALSE(error);
      WebSocket::AnswerUpgrade(stream, upgrade.get(), [&, stream](bool isAnswered) mutable {
        ASSERT_TRUE(isAnswered);
        connection.server =
            Serve(stream.Release(), loop, writer,
                  {{},
                   [&](std::string_view frame) { connection.serverFrames.emplace_back(frame); },
                   [&](std::string_view why) {
                     connection.isClosed = true;
                     connection.why = why;
                   }});
      });
    });
    EXPECT_TRUE(RunUntil([&] { return connection.server && isShaken; }));
    return connection;
  }

  // One pass of the loop, which waits a millisecond at most.
  void Pass() {
    loop.After(1ms, [] {});
    bool hasPassed = false;
    loop.Run([&] { return std::exchange(hasPassed, true); }, [this] { writer.HandOver(); });
  }

  // Runs the clients' context and the loop in turn until the condition holds. False when it takes absurdly
  // long.
  bool RunUntil(const std::function<bool()>& isDone) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!isDone() && std::chrono::steady_clock::now() < deadline) {
      if (context.stopped()) context.restart();
      context.poll();
      Pass();
    }
    return isDone();
  }

  // Reads frames until the client has that many, or the connection ends.
  static void ReadFrames(Connection& connection, size_t count) {
    connection.readNext = [&connection, count] {
      connection.client.async_read(connection.received, [&connection, count](ErrorCode error, size_t) {
        if (error) return;
        connection.frames.push_back(boost::beast::buffers_to_string(connection.received.data()));
        connection.received.clear();
        if (connection.frames.size() < count) connection.readNext();
      });
    };
    connection.readNext();
  }

  asio::io_context context;
  ServingLoop loop;
  Writer writer{loop};
  tcp::acceptor acceptor{context, {asio::ip::address_v4::loopback(), 0}};
  std::deque<Connection> connections;
};

std::vector<std::string> FramesOfEveryLength() {
  std::vector<std::string> frames;
  for (const size_t length : {0, 1, 125, 126, 127, 65'535, 65'536, 300'000}) {
    frames.push_back(std::string(length, static_cast<char>('a' + frames.size())));
  }
  return frames;
}

TEST_F(ServedSocketTest, FramesOfEveryLengthArriveWholeAndInOrderAheadOfTheClose) {
  Connection& connection = Open(4096);
  const std::vector<std::string> sent = FramesOfEveryLength();
  // Some in one pass, and some in another while the first are still under way.
  for (size_t index = 0; index < 5; ++index) connection.server->Send(sent[index]);
  Pass();
  for (size_t index = 5; index < sent.size(); ++index) connection.server->Send(sent[index]);
  connection.server->Close();
  ReadFrames(connection, sent.size());
  EXPECT_TRUE(RunUntil([&] { return connection.frames.size() == sent.size(); }));
  EXPECT_TRUE(connection.frames == sent);

  // The close follows the frames, and the client's answer ends the connection.
  ErrorCode error;
  connection.client.async_read(connection.received, [&](ErrorCode result, size_t) { error = result; });
  EXPECT_TRUE(RunUntil([&] { return connection.isClosed && error; }));
  EXPECT_EQ(error, websocket::error::closed);
  EXPECT_EQ(connection.why, "");
}

// More sockets than a pass writes for itself, each sent a burst in one pass while its client reads nothing:
// the writes go to the writer's thread, fill the sockets, are cut short and wait for room.
TEST_F(ServedSocketTest, BurstsOfABusyPassArriveWholeAndInOrderOnEverySocket) {
  std::vector<std::string> sent;
  sent.reserve(30);
  for (int index = 0; index < 30; ++index)
    sent.push_back(std::string(100'000, static_cast<char>('a' + index)));
  for (int count = 0; count < 17; ++count) Open(4096);
  for (Connection& connection : connections) {
    for (const std::string& frame : sent) connection.server->Send(frame);
  }
  for (int count = 0; count < 20; ++count) Pass();
  for (Connection& connection : connections) ReadFrames(connection, sent.size());
  EXPECT_TRUE(RunUntil([&] {
    return std::ranges::all_of(connections,
                               [&](const Connection& each) { return each.frames.size() == sent.size(); });
  }));
  for (const Connection& connection : connections) {
    EXPECT_TRUE(connection.frames == sent);
    EXPECT_FALSE(connection.isClosed);
  }
}

TEST_F(ServedSocketTest, TheServerReadsEveryFrameOfAClientAndAnswersItsPingAndClose) {
  Connection& connection = Open();
  std::vector<std::string> sent;
  for (const size_t length : {0, 1, 125, 126, 65'536, 200'000}) {
    sent.push_back(std::string(length, static_cast<char>('a' + sent.size())));
  }
  // Long messages go in pieces, and a ping between them.
  connection.client.write_buffer_bytes(4096);
  connection.client.auto_fragment(true);
  size_t written = 0;
  std::function<void()> writeNext = [&] {
    if (written == 3) connection.client.async_ping("hi", [](ErrorCode error) { EXPECT_FALSE(error); });
    connection.client.async_write(asio::buffer(sent[written]), [&](ErrorCode error, size_t) {
      ASSERT_FALSE(error);
      if (++written < sent.size()) writeNext();
    });
  };
  std::string pong;
  connection.client.control_callback([&](websocket::frame_type kind, std::string_view payload) {
    if (kind == websocket::frame_type::pong) pong = payload;
  });
  writeNext();
  ReadFrames(connection, 1);
  EXPECT_TRUE(RunUntil([&] { return connection.serverFrames.size() == sent.size() && !pong.empty(); }));
  EXPECT_TRUE(connection.serverFrames == sent);
  EXPECT_EQ(pong, "hi");

  ErrorCode closeError = asio::error::would_block;
  connection.client.async_close(websocket::close_code::normal, [&](ErrorCode error) { closeError = error; });
  EXPECT_TRUE(RunUntil([&] { return connection.isClosed && closeError != asio::error::would_block; }));
  EXPECT_FALSE(closeError);
}

TEST_F(ServedSocketTest, AClientThatBreaksTheProtocolIsCutOff) {
  Connection& connection = Open();
  // Unmasked, as no client may send.
  const std::string unmasked = "\x81\x02hi";
  asio::async_write(connection.client.next_layer(), asio::buffer(unmasked), [](ErrorCode, size_t) {});
  EXPECT_TRUE(RunUntil([&] { return connection.isClosed; }));
  EXPECT_TRUE(connection.serverFrames.empty());
  EXPECT_EQ(connection.why, kBrokenFrame);
}

TEST_F(ServedSocketTest, APeerThatLeavesTooMuchUnreadIsCutOff) {
  Connection& connection = Open(4096);
  const std::string frame(1 << 20, 'x');
  for (int count = 0; count < 40 && !connection.isClosed; ++count) {
    connection.server->Send(frame);
    Pass();
  }
  EXPECT_TRUE(RunUntil([&] { return connection.isClosed; }));
  EXPECT_EQ(connection.why, kUnreadPastTheBound);
}

// A client that answers nothing is let go once the close has waited long enough.
TEST_F(ServedSocketTest, AClosedSocketThatHearsNoAnswerEndsAfterAWhile) {
  Connection& connection = Open();
  connection.server->Close();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(RunUntil([&] { return connection.isClosed; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, kCloseTime);
  EXPECT_EQ(connection.why, kCloseUnanswered);
}

}  // namespace
}  // namespace gemward::net
