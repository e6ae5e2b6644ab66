#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <string>
#include <vector>

#include "net/sockets/stream.h"
#include "net/sockets/writer.h"

namespace gemward::net {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;

// Streams whose other ends read nothing for a while, and each of which is written a burst in one pass: the
// writes go to the writer's thread, fill the sockets, are cut short and must wait.
TEST(WriterTest, WritesOfABusyPassArriveWholeAndInOrderOnEveryStream) {
  asio::io_context context;
  Writer writer(context);
  tcp::acceptor acceptor(context, {asio::ip::address_v4::loopback(), 0});
  std::vector<Stream> streams;
  std::vector<tcp::socket> readers;
  for (int count = 0; count < 17; ++count) {
    tcp::socket& reader = readers.emplace_back(context);
    reader.open(tcp::v4());
    // A small receive buffer, which the system does not grow.
    reader.set_option(asio::socket_base::receive_buffer_size(4096));
    reader.connect(acceptor.local_endpoint());
    Stream& stream = streams.emplace_back(context, nullptr);
    acceptor.accept(stream.socket());
    stream.WriteOn(writer);
  }

  std::string sent;
  for (int index = 0; index < 30; ++index) sent += std::string(100'000, static_cast<char>('a' + index % 26));
  std::vector<std::string> received(streams.size(), std::string(sent.size(), '\0'));
  std::vector<ErrorCode> writeErrors(streams.size(), asio::error::would_block);
  asio::post(context, [&] {
    for (size_t index = 0; index < streams.size(); ++index) {
      asio::async_write(streams[index], asio::buffer(sent),
                        [&, index](ErrorCode error, size_t) { writeErrors[index] = error; });
    }
  });
  asio::steady_timer pause(context, 200ms);
  pause.async_wait([&](ErrorCode) {
    for (size_t index = 0; index < readers.size(); ++index) {
      asio::async_read(readers[index], asio::buffer(received[index]), [](ErrorCode, size_t) {});
    }
  });
  context.run_for(30s);

  for (size_t index = 0; index < streams.size(); ++index) {
    EXPECT_FALSE(writeErrors[index]) << index << " " << writeErrors[index].message();
    EXPECT_TRUE(received[index] == sent) << index;
  }
}

// A stream closed while its write is under way ends that write with an error, and the context still ends.
TEST(WriterTest, AnAbortedStreamFailsItsWrite) {
  asio::io_context context;
  Writer writer(context);
  tcp::acceptor acceptor(context, {asio::ip::address_v4::loopback(), 0});
  tcp::socket reader(context);
  reader.connect(acceptor.local_endpoint());
  Stream stream(context, nullptr);
  acceptor.accept(stream.socket());
  stream.WriteOn(writer);

  // More than the buffers on the way hold, so that the write is still under way when the stream closes.
  std::string sent;
  sent.resize(50'000'000, 'x');
  std::optional<ErrorCode> result;
  asio::async_write(stream, asio::buffer(sent), [&](ErrorCode error, size_t) { result = error; });
  asio::steady_timer pause(context, 100ms);
  pause.async_wait([&](ErrorCode) { stream.Abort(); });
  context.run_for(30s);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
}

}  // namespace
}  // namespace gemward::net
