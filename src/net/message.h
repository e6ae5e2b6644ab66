#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace gemward::net {

// What a connection talks to.
enum class Endpoint { Backend, Rooms };

// The address's path that leads to the endpoint, such as "/rooms".
std::string_view PathOf(Endpoint endpoint);
std::optional<Endpoint> EndpointAt(std::string_view path);

// A longer or deeper frame closes the connection that sent it.
inline constexpr size_t kMaxFrameBytes = size_t{256} * 1024;
inline constexpr size_t kMaxFrameDepth = 24;

// The server answers a ping itself, on any endpoint; neither reaches a service or the user of a Channel.
inline constexpr std::string_view kPing = "ping";
inline constexpr std::string_view kPong = "pong";

// The envelope of everything sent over a link. One message is one frame.
struct Message {
  std::string op;
  // Chosen by a request and repeated by its reply; 0 for a message that is neither.
  int64_t id = 0;
  Json body;
};

std::string Encode(const Message& message);
// Empty when the frame is not an envelope.
std::optional<Message> Decode(std::string_view frame);

}  // namespace gemward::net
