/*
 * Drives a Server without sockets or real waiting. The tests open connections and hand in encoded
 * messages with a time of their own making, and the work that the server queues runs when they
 * call workers.Run. TakeOutput then gives what is to be sent or closed. Recording takes the place
 * of the backend, so that the first test can see which messages got as far as a service.
 */
#include "server/server.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "net/backend_protocol.h"

namespace gemward::server {
namespace {

// A backend that keeps what reaches it.
class Recording : public Service {
 public:
  // Keeps a reference, so the vector must outlive the server. The tests declare it first, as
  // locals are destroyed in reverse order.
  explicit Recording(std::vector<std::string>& received) : received_(received) {}
  void Open(ConnectionId, const std::string&, net::Time) override {}
  void Receive(ConnectionId, net::Message message, net::Time) override {
    received_.push_back(std::string(message.body.at("displayName").as_string()));
  }
  void Close(ConnectionId, net::Time) override {}

 private:
  std::vector<std::string>& received_;
};

TEST(ServerTest, WhatAFlooderHadQueuedIsDroppedWithItAndTheOthersStillArrive) {
  LogCapture log{[](LogLevel, std::string_view) {}};
  std::vector<std::string> received;
  SteppedWorkers workers;
  Server server(
      {}, [&](ServiceHost&, const Settings&) { return std::make_unique<Recording>(received); }, workers);
  const net::Time now{};
  const ConnectionId flooder = server.Open(net::Endpoint::Backend, "127.0.0.9", now);
  const ConnectionId honest = server.Open(net::Endpoint::Backend, "127.0.0.1", now);
  const auto change = [](const std::string& name) {
    return net::Encode(
        {.op = std::string(net::backend::kChangeDetails), .body = JsonObject{{"displayName", name}}});
  };
  // The backend's lane runs nothing meanwhile: all of it waits there when the 101st cuts the flooder off.
  server.Receive(honest, change("honest before"), now);
  // These are n0 to n100, all at the same `now`, so that no passing time can ease the limit.
  for (int count = 0; count < 101; ++count) server.Receive(flooder, change(fmt::format("n{}", count)), now);
  server.Receive(honest, change("honest after"), now);
  workers.Run(now);

  EXPECT_EQ(received, (std::vector<std::string>{"honest before", "honest after"}));
  // Recording answers nothing, so the one entry expected is the flooder's close, which has no
  // frame.
  const std::vector<net::Outgoing> output = server.TakeOutput();
  ASSERT_EQ(output.size(), 1u);
  EXPECT_EQ(output[0].connection, flooder);
  EXPECT_FALSE(output[0].frame);
}

// A client of the rooms that sends nothing, not even a ping, is let go after ten seconds, and the log says
// why; one that pings stays.
TEST(ServerTest, ASilentConnectionIsClosedAndTheLogSaysWhy) {
  std::vector<std::string> lines;
  LogCapture log{[&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Info) lines.emplace_back(line);
  }};
  std::vector<std::string> received;
  SteppedWorkers workers;
  Server server(
      {}, [&](ServiceHost&, const Settings&) { return std::make_unique<Recording>(received); }, workers);
  net::Time now{};
  const ConnectionId silent = server.Open(net::Endpoint::Rooms, "127.0.0.9", now);
  const ConnectionId pinging = server.Open(net::Endpoint::Rooms, "127.0.0.1", now);
  std::vector<ConnectionId> closed;
  // The steps run from 0 to 11.5 s. The silent connection reaches 10 s at step 20, and a second
  // close in the steps left would fail the test.
  for (int step = 0; step < 24; ++step, now += std::chrono::milliseconds(500)) {
    server.Receive(pinging, net::Encode({.op = std::string(net::kPing)}), now);
    server.Tick(now);
    workers.Run(now);
    // What is to be sent has its content in `frame` or `shared`; an entry with neither is a close.
    for (const net::Outgoing& outgoing : server.TakeOutput())
      if (!outgoing.frame && !outgoing.shared) closed.push_back(outgoing.connection);
  }
  EXPECT_EQ(closed, std::vector<ConnectionId>{silent});
  EXPECT_EQ(lines, std::vector<std::string>{
                       "[Server] Closing a connection from 127.0.0.9: it sent nothing for 10 s"});
}

}  // namespace
}  // namespace gemward::server
