#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "process/raw_client.h"

namespace gemward {

// A player of a real server's backend, signed in by its device, one request at a time.
class BackendPlayer {
 public:
  BackendPlayer(const std::string& url, std::string deviceId, const std::string& from = "127.0.0.1");

  // The user id, or empty when the sign-in was refused.
  std::string SignIn();
  // The reply's body, or the refusal's error as {"error": ...}.
  Json Event(std::string_view key, JsonObject attributes = {});
  // What its record says, but the times of its visits.
  Json Record();

 private:
  RawClient client_;
  std::string deviceId_;
  int64_t id_ = 0;
};

// The error of an event's answer, or empty for a reply.
std::string ErrorOf(const Json& reply);

}  // namespace gemward
