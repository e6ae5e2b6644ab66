#pragma once

#include <string>
#include <vector>

#include "base/files.h"
#include "net/ticket.h"
#include "net/time.h"

namespace gemward::server {

// A place to play, served by one rooms host.
struct Region {
  std::string name;
  // Such as "wss://eu.example.org:7443". Empty means this server.
  std::string address;
};

// What an operator, the game or a test decides about a server.
struct Settings {
  // Holds the accounts. Empty keeps them in memory only.
  Path dataFolder;
  // The packed content: the bundles, and server.json.
  Path bundleFolder = ProgramFolder() / "bundles";
  // Whether it runs inside the game, for one player, rather than hosted.
  bool isBuiltIn = false;
  // Signs and checks room tickets. The hosts of all regions share it.
  std::string ticketKey = net::NewTicketKey();
  std::vector<Region> regions = {{.name = "home"}};
};

}  // namespace gemward::server
