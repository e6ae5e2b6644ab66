#pragma once

#include <string_view>

#include "base/json.h"

namespace gemward::server {

// Thrown to turn a request down. Whatever the request had changed is undone.
struct Refusal {
  // `term` names a text for the player, where there is something for a player to do about it.
  explicit Refusal(std::string_view error, std::string_view term = {}) : record{{"error", error}} {
    if (!term.empty()) record["message"] = term;
  }

  JsonObject record;
};

}  // namespace gemward::server
