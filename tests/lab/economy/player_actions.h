#pragma once

#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "lab/economy/economy_checks.h"
#include "net/ticket.h"
#include "server/backend/rules.h"

namespace gemward {

// What the soak knows of one player beyond the server's replies.
struct SoakPlayer {
  // Its place among the soak's players.
  int index = 0;
  std::string deviceId;
  // Both empty until the first sign-in has been answered.
  std::string token;
  std::string userId;
  // 0 while it is not connected.
  uint64_t connection = 0;
  bool isSignedIn = false;
  // The public id, once a record has told it.
  int ingameId = 0;
  // How many matches it has started: names its next one.
  int matches = 0;
  // When it last played the computer: its next search for one begins after that.
  net::Time playedComputerAt{};
};

// One player's turn at the server, as an action takes it.
struct Turn {
  SoakPlayer& player;
  std::mt19937_64& random;
  const server::Rules& rules;
  // What the rules were read from.
  JsonView content;
  Asked& asked;
  // Everyone in the soak, this player too.
  const std::vector<SoakPlayer>& players;
  // The body of the reply, or of the refusal, to an event; empty when the reply was lost.
  std::function<std::optional<Json>(std::string_view key, JsonObject attributes)> event;
  // Ends the player's connection, as a player who leaves the game does.
  std::function<void()> leave;
  // Signs as the rooms do, for the backend's key.
  std::function<std::string(const net::MatchReceipt&)> sign;
  net::Time now;

  std::optional<Json> Event(std::string_view key, JsonObject attributes = {}) {
    return event(key, std::move(attributes));
  }
  // In [least, most].
  int Uniform(int least, int most) { return std::uniform_int_distribution(least, most)(random); }
  bool Chance(double probability) { return std::bernoulli_distribution(probability)(random); }
};

// What a player does around the matches, chosen at random by weight.
struct PlayerAction {
  std::string_view name;
  int weight = 1;
  void (*run)(Turn& turn);
};

std::span<const PlayerAction> PlayerActions();

// The start of a player's visit on a new day: entering the game, the day's login and its calendar.
void Arrive(Turn& turn);

}  // namespace gemward
