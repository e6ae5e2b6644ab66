/*
 * Maps endpoints to paths and messages to frames, each in both directions. A frame is a JSON array
 * of op, id and body, in that order: op "ping", id 7 and body true give ["ping",7,true].
 */
#include "net/message.h"

namespace gemward::net {

std::string_view PathOf(Endpoint endpoint) { return endpoint == Endpoint::Backend ? "/backend" : "/rooms"; }

std::optional<Endpoint> EndpointAt(std::string_view path) {
  for (const Endpoint endpoint : {Endpoint::Backend, Endpoint::Rooms}) {
    // The match is exact, so "/rooms/" leads nowhere.
    if (path == PathOf(endpoint)) return endpoint;
  }
  return std::nullopt;
}

std::string Encode(const Message& message) {
  // Enough for most frames at once.
  constexpr size_t kUsualBytes = 256;
  std::string frame;
  frame.reserve(kUsualBytes);
  frame += '[';
  AppendText(frame, message.op);
  frame += ',';
  AppendText(frame, Json(message.id));
  frame += ',';
  AppendText(frame, message.body);
  frame += ']';
  return frame;
}

std::optional<Message> Decode(std::string_view frame) {
  std::optional<Json> json = ParseJson(frame, kMaxFrameDepth);
  JsonArray* fields = json ? json->if_array() : nullptr;
  if (!fields || fields->size() != 3) return std::nullopt;
  const auto* op = (*fields)[0].if_string();
  const int64_t* id = (*fields)[1].if_int64();
  if (!op || !id) return std::nullopt;
  // op and id point into the parsed value, which must live until here; the body is moved out of
  // it.
  return Message{std::string(*op), *id, std::move((*fields)[2])};
}

}  // namespace gemward::net
