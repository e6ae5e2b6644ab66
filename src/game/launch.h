#pragma once

#include <string_view>

#include "base/files.h"

namespace gemward {

namespace net {
class Connector;
}

// Where the packed content lies.
Path BundleFolder();

// Gives the current App the content that ships with the game, and its services. The connector must outlive
// the App; `serverName` keeps the logins of different servers apart. Throws when the content is missing.
void PrepareGame(net::Connector& connector, std::string_view serverName = {});

// Opens the first scene of a prepared game.
void LaunchGame();

}  // namespace gemward
