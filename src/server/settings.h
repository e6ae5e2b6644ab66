#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "base/files.h"
#include "net/rooms/region.h"
#include "net/ticket.h"
#include "server/rate_limit.h"

namespace gemward::server {

// A place to play, served by one rooms host.
struct Region {
  net::RegionCode code = net::kDefaultRegion;
  // Such as "wss://eu.example.org:7440". Empty means this server.
  std::string address;

  // From "eu" or "eu=wss://eu.example.org:7440". Throws at anything else.
  static Region Parse(std::string_view text);
};

// Throws when a region's address is one that the game will not connect to. A game that reaches this server
// by wss:// takes a region's rooms by wss:// alone; players come by wss:// when the server has a
// certificate, and through the HTTP proxies in front of it, which end TLS for them, when they come from
// beyond loopback.
void CheckRegionsFor(const std::vector<Region>& regions, bool hasCertificate, bool isBehindHttpProxy);

// What keeps one client, or one address, from taking what the other players need. docs/hosting.md says how an
// operator changes each.
struct Bounds {
  // Rooms at once, on the whole server.
  size_t rooms = 20'000;
  // Rooms that one player has created and that are not over.
  size_t roomsPerPlayer = 4;
  // What one address may do: so many at once, and as many again over the period.
  int roomsPerAddress = 30;
  net::Duration roomsPeriod = std::chrono::minutes(1);
  int signUpsPerAddress = 20;
  net::Duration signUpsPeriod = std::chrono::hours(1);
  // Backend requests of one address that wait for their turn at once.
  size_t waitingPerAddress = 512;
  // Loopback is this machine's own players, such as the game's built-in server, or a proxy in front.
  bool countsLoopback = false;

  bool Counts(const std::string& address) const;
};

// What an operator, the game or a test decides about a server.
struct Settings {
  // Holds the accounts, unless `database` names another place for them. Empty keeps them in memory only.
  Path dataFolder;
  // A PostgreSQL connection string for the accounts, which several servers may share; empty keeps them in
  // SQLite in the data folder. It never holds a password.
  std::string database;
  // The longest wait for PostgreSQL (a connection, a statement, a commit), past which the connection is taken
  // for lost and the requests that wait are answered.
  std::chrono::milliseconds databaseWait{5000};
  // The packed content: the bundles, and server.json.
  Path bundleFolder = ProgramFolder() / "bundles";
  // Whether it runs inside the game, for one player, rather than hosted.
  bool isBuiltIn = false;
  // Signs and checks room tickets. The hosts of all regions share it.
  std::string ticketKey = net::NewTicketKey();
  // Never empty. The first serves the players whose choice is not among them.
  std::vector<Region> regions = {Region()};
  Bounds bounds;
};

// Where the key of the tickets, the receipts and the friend passes comes from, which every server that shares
// the accounts must have: the variable, when it is set; the file, when one is named; and otherwise ticket.key
// in the data folder, made on first use. It is never given on the command line, where every user of the
// machine could read it.
inline constexpr const char* kTicketKeyVariable = "GEMWARD_TICKET_KEY";
// Throws when it cannot be had, or is too short.
std::string LoadTicketKey(const Path& dataFolder, const Path& keyFile = {});

}  // namespace gemward::server
