/*
 * Tracks holds through weak references to each hold's shared place. The list owns nothing, so a
 * hold ends when its last copy is destroyed, without any call to release it.
 */
#include "game/match/match_hold.h"

#include <fmt/format.h>

#include "base/files.h"
#include "engine/core/per_app.h"
#include "engine/core/routine.h"

namespace gemward {
namespace {

const PerApp<std::vector<std::weak_ptr<const std::source_location>>> holds;

}  // namespace

MatchHold::MatchHold(std::source_location place) : place_(std::make_shared<std::source_location>(place)) {
  holds->push_back(place_);
}

Routine MatchHold::For(float seconds) {
  const MatchHold hold;
  co_await Seconds(seconds);
}

bool MatchHold::AnyHeld() {
  // Ended holds are swept out here, when someone asks.
  std::erase_if(*holds, [](const auto& hold) { return hold.expired(); });
  return !holds->empty();
}

std::vector<std::string> MatchHold::Describe() {
  std::vector<std::string> lines;
  for (const auto& hold : *holds) {
    if (const auto place = hold.lock()) {
      lines.push_back(
          fmt::format("held at {}:{}", Path(place->file_name()).filename().string(), place->line()));
    }
  }
  return lines;
}

// Copies that are still alive keep their place, but the list no longer refers to it, so their
// later end changes nothing.
void MatchHold::AbandonAll() { holds->clear(); }

}  // namespace gemward
