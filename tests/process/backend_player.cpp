/*
 * Talks to the backend as one player over a RawClient. Each request goes out under the next id,
 * counted from 1, and the next answer to arrive is taken as its own without comparing ids, so
 * requests must not overlap.
 */
#include "process/backend_player.h"

#include <optional>
#include <utility>

#include "net/backend_protocol.h"

namespace gemward {

namespace protocol = net::backend;

BackendPlayer::BackendPlayer(const std::string& url, std::string deviceId, const std::string& from)
    : client_(url, net::Endpoint::Backend, from), deviceId_(std::move(deviceId)) {}

std::string BackendPlayer::SignIn() {
  client_.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", deviceId_}}, ++id_);
  const std::optional<net::Message> answer = client_.NextAnswer();
  // Silence and a refusal both come out as empty text.
  if (!answer || answer->op != protocol::kReply) return {};
  return std::string(answer->body.at("userId").as_string());
}

Json BackendPlayer::Event(std::string_view key, JsonObject attributes) {
  client_.Send(protocol::kEvent, JsonObject{{"key", key}, {"attributes", std::move(attributes)}}, ++id_);
  const std::optional<net::Message> answer = client_.NextAnswer();
  if (!answer) return JsonObject{{"error", "no answer"}};
  // Anything but a reply counts as a refusal, reduced to its error so that ErrorOf can read it.
  if (answer->op != protocol::kReply) return JsonObject{{"error", JsonView(answer->body)["error"].String()}};
  return answer->body;
}

Json BackendPlayer::Record() {
  Json info = Event("GetPlayerInfo");
  JsonObject& record = info.as_object()["player_Info"].as_object();
  // These times differ from visit to visit and would keep two otherwise equal records from
  // comparing equal.
  record.erase("lastSeen");
  record.erase("logoutTime");
  return record;
}

std::string ErrorOf(const Json& reply) { return JsonView(reply)["error"].String(); }

}  // namespace gemward
