#pragma once

namespace gemward {

// Tells whether the game runs under the desktop store's client, which no build does.
class SteamManager {
 public:
  static constexpr bool IsSteamPlatform() { return false; }
};

}  // namespace gemward
