#pragma once

#include <cstdint>
#include <string>

namespace gemward::server {

// One player's row. What a player has many of (cards, logins, matches) the AccountStore keeps beside it.
struct Account {
  // The public in-game id.
  int id = 0;
  // Names the player to rooms hosts.
  std::string userId;
  std::string displayName;
  // Both are empty until a password is set up.
  std::string userName;
  std::string passwordHash;
  bool isBanned = false;

  int coins = 0;
  int crystals = 0;
  int silverCoins = 0;
  int dust = 0;

  int exp = 0;
  int rankScore = 0;
  int highestRankScore = 0;
  // The season that the rank score belongs to, and the latest whose start the player has been told of: a
  // ranked match may carry the score into a new season before the player asks for the season.
  int season = 0;
  int seasonTold = 0;
  int winStreak = 0;
  int rankWinStreak = 0;
  int battleCount = 0;
  int winCount = 0;

  int tutorialState = 0;
  // In seconds since 1970. Stamina is what has recovered on the way to this moment.
  int64_t staminaFullAt = 0;
  int64_t nextAdvertRefillAt = 0;
  // The story level that was started last, and the reply to its result, which is empty while that is due.
  std::string storyId;
  int storyLevel = 0;
  std::string storyReply;

  // A JSON array of the player's own decks.
  std::string decks = "[]";
  std::string language = "en";
  bool hasRatedApp = false;
  bool wantsFriendMatchNotices = true;
  std::string pushId;

  // Digests of the token and the device that entered the game last.
  std::string enteredToken;
  std::string enteredDevice;
  // In milliseconds since 1970.
  int64_t lastSeen = 0;
  int64_t logoutTime = 0;

  // What others see of the player: the chosen icon, home character and card back, the title's three words
  // by key, and the emotes on the wheel as a JSON array (empty for those a new account starts with).
  int icon = 1;
  int homeSpine = 1;
  int cardBack = 0;
  std::string emotes;
  std::string alias1 = "S_0";
  std::string alias2 = "S_0";
  std::string alias3 = "S_0";

  bool operator==(const Account&) const = default;
};

}  // namespace gemward::server
