#pragma once

#include <array>
#include <bitset>

#include "support/match/random_player.h"
#include "support/match/table.h"

namespace gemward {

enum class SoakDecks { Random, Sample };

// Which computer a soak against the bot meets, and who plays the person's side.
struct SoakOpponent {
  // Empty: a room drawn from the training table, playing a drawn deck. Else one kind, with its own champion
  // and deck: "random", "turns", "phases", "scored", "profile" or "story"; or one room by its name.
  std::string kind;
  // The person plays as the computer's full play profile does, instead of at random.
  bool isSkilled = false;
};

// The rooms of a kind, or the one of that name.
std::vector<std::shared_ptr<SinglePlayRoomData>> RoomsOfKind(const std::string& kind);

// How one match of a soak went. It is plain data, so that it can pass between processes.
struct SoakResult {
  enum class Outcome { Crashed, Finished, Stalled, Differed, Failed };
  enum class Fault { Delay, Drop, LostReplies, Kill, Count };

  Outcome outcome = Outcome::Crashed;
  bool botWon = false;
  int recoveries = 0;
  // How often each fault struck, and whether a client ended without a result, for a reason that it showed.
  std::array<int, static_cast<int>(Fault::Count)> faults{};
  bool calledOff = false;
  double gameSeconds = 0;
  std::bitset<256> actionsSeen;
  // Against a bot, the champion it played, so that a soak can tell how each one fares.
  std::array<char, 32> botChampion{};
  // And its room.
  std::array<char, 32> botRoom{};
  int turns = 0;
  // Of the computer's turns, the longest, from the person's end of turn to the computer's.
  double longestBotTurnSeconds = 0;
};

// Champions and decks for both seats, from the current client's content.
Table::Match DrawMatch(DuelForm form, SoakDecks decks, Random& random, const SoakOpponent& opponent = {});

// A whole match of random players, against a bot or online. What goes wrong is told in `problem`. With
// `hasFaults`, faults strike an online match's clients at random moments, and they must see them through.
SoakResult PlaySoakMatch(DuelForm form, SoakDecks decks, uint64_t seed, std::string& problem,
                         bool hasFaults = false, const SoakOpponent& opponent = {});

}  // namespace gemward
