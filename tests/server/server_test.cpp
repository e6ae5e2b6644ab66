#include "server/server.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "net/backend_protocol.h"

namespace gemward::server {
namespace {

// A backend that keeps what reaches it.
class Recording : public Service {
 public:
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
  for (int count = 0; count < 101; ++count) server.Receive(flooder, change(fmt::format("n{}", count)), now);
  server.Receive(honest, change("honest after"), now);
  workers.Run(now);

  EXPECT_EQ(received, (std::vector<std::string>{"honest before", "honest after"}));
  const std::vector<net::Outgoing> output = server.TakeOutput();
  ASSERT_EQ(output.size(), 1u);
  EXPECT_EQ(output[0].connection, flooder);
  EXPECT_FALSE(output[0].frame);
}

}  // namespace
}  // namespace gemward::server
