/*
 * Supplies the backend options that the tests build on: a small set of game rules as JSON, a cheap
 * password hash and a fixed seed. Each call to SmallOptions parses the JSON again and returns a
 * separate value, which a test can extend before it starts a backend. Expected results in the
 * tests are worked out from these numbers, so a change to one of them can fail tests that never
 * mention it. kSmallContentStart repeats the seasons' firstStart, and the two must change
 * together.
 */
#pragma once

#include "server/backend/backend.h"

namespace gemward::server {

// Rules with numbers that are easy to work out by hand.
inline constexpr std::string_view kSmallContent = R"({
  "cards": [{"cardId": "r_1", "nature": "Red"}, {"cardId": "r_2", "nature": "Red"}, {"cardId": "r_3", "nature": "Red"},
            {"cardId": "r_1_g", "nature": "Red", "isGoldCard": true}, {"cardId": "b_1", "nature": "Blue"},
            {"cardId": "g_1", "nature": "Green"}],
  "champions": [{"id": "champ_0", "mainNature": ["Red"], "natureCanUse": ["Red", "Blue"], "noOfNature": 1},
                {"id": "champ_3", "mainNature": [], "natureCanUse": ["Red"], "noOfNature": 1}],
  "notices": {"properties": {"EnterGameCheck": {"minVer": 1}}, "announcement": {"link": "page:News"}},
  "battle": {
    "shared": {"winEXP": 60, "loseEXP": 20, "winCoin": 10, "loseCoin": 2, "winPoint": 30, "losePoint": 20,
               "gameMaxSilverCoin": 100, "dustLimit": 50, "staminaRecoverTime_InSecond": 10,
               "refillStaminaDiamond": 50, "disableStoryList": [], "disableCardList": [],
               "disableChampList": [], "assetBundleSuffix": "", "snapshotVersion": 1},
    "waitBotTime": {"builtIn": 10, "hosted": 60},
    "streak": {"length": 3, "bonus": 5},
    "stamina": {"max": 100, "advertRefill": 50, "advertPauseSeconds": 60}},
  "levels": {"levels": [{"expNeed": 0}, {"expNeed": 100, "reward": {"itemType": "Gold", "quantity": 500}},
                        {"expNeed": 1000}]},
  "ranks": {"seasons": {"firstStart": 1000000000, "days": 10, "keepPercent": 50, "link": ""},
            "ranks": [{"expNeed": 0, "tier": 0, "division": 1},
                      {"expNeed": 50, "tier": 1, "division": 1, "isBorder": true}]},
  "accounts": {"maxCopies": 3, "deckSize": 4, "maxDecks": 2, "emoteSlots": 3,
               "aliases": {"1": ["S_0", "0"], "2": ["S_brave", "1"], "3": ["of", "0"], "4": ["S_sly", "2"]},
               "friends": {"maxFriends": 2, "maxRequests": 2, "invitationSeconds": 60, "recentOpponents": 5},
               "newAccount": {"tutorialState": 0, "emotes": [1],
                              "owns": [{"itemType": "Diamond", "quantity": 70},
                                       {"itemType": "Emoji", "itemID": 1, "quantity": 1}]}},
  "sample_decks": {"decks": [{"deckId": "a", "deckName": "A", "champId": "champ_0", "cards": {"r_1": 2, "r_2": 2}},
                             {"deckId": "b", "deckName": "B", "champId": "champ_0", "cards": {"r_1": 3, "r_2": 1}}]},
  "story": [{"stagesData": [
    {"id": "Cave", "levels": [{"level": 1, "stamina": 40, "winExp": 5,
     "firstRewards": [{"itemType": "Card", "itemInfo": "r_2", "quantity": 3}],
     "winRewards": [{"itemType": "Dust", "quantity": 30}], "loseRewards": [{"itemType": "Gold", "quantity": 1}]}]},
    {"id": "Peak", "levels": [{"level": 1, "stamina": 10, "requiredStoriesIds": {"Cave": 1}}]}]}],
  "days": {"offsetMinutes": 0},
  "gifts": {"allowClear": false, "gifts": [
    {"id": 1, "contentKey": "Welcome", "rewards": [{"itemType": "Gold", "quantity": 100}]},
    {"id": 2, "rewards": [{"itemType": "Card", "itemInfo": "r_3", "quantity": 1}, {"itemType": "Dust", "quantity": 10}]}]},
  "login_calendar": {"daily": [{"itemType": "Gold", "quantity": 10}, {"itemType": "Gold", "quantity": 20}],
    "seven": [{"itemType": "Diamond", "quantity": 5}, {"itemType": "Diamond", "quantity": 6}],
    "month": {"count": 3, "reward": [{"itemType": "Diamond", "quantity": 100}]},
    "bonusEvents": [{"id": 1, "title": "Bonus", "startDate": 20010909, "endDate": 20010912,
                     "days": [{"reward": [{"itemType": "Gold", "quantity": 1}]},
                              {"box": 2, "reward": [{"itemType": "Gold", "quantity": 2}]}]}]},
  "missions": {
    "achievements": [{"id": 1, "missionType": "WinCount", "count": 1, "item": [{"itemType": "Gold", "quantity": 5}]},
                     {"id": 2, "missionType": "ChampWinCount", "info": "champ_0", "count": 1,
                      "item": [{"itemType": "Dust", "quantity": 5}]}],
    "daily": [{"id": 1, "missionType": "BattleCount", "count": 2, "item": [{"itemType": "Gold", "quantity": 7}]}],
    "timeLimited": [{"id": 1, "missionType": "WinCount", "count": 1, "start": 1000000000, "end": 1000259200,
                     "item": [{"itemType": "Diamond", "quantity": 9}]}]},
  "milestones": {"playerLevel": [{"id": 1, "from": 1, "to": 2, "item": [{"itemType": "Gold", "quantity": 11}]}],
                 "rank": [{"id": 1, "from": 1, "to": 2, "item": [{"itemType": "Gold", "quantity": 12}]}]},
  "season_track": {"nameKey": "Track", "resetCost": 50,
                   "steps": [{"id": 1, "exp": 60, "reward": [{"itemType": "Gold", "quantity": 13}]},
                             {"id": 2, "exp": 120, "box": 1, "reward": [{"itemType": "Gold", "quantity": 14}]}]}
})";

// The start of the small content's first season.
inline constexpr int64_t kSmallContentStart = 1'000'000'000;

// Several rules depend on each other. Each sample deck adds up to the deckSize of 4, as 2+2 or
// 3+1, with no card above the maxCopies of 3. A new account holds the larger count of each card in
// the two decks, so three r_1 and two r_2; the cave's first reward of three r_2 therefore pays
// just one. The 70 diamonds buy one stamina refill at 50 and leave 20, too few for a second. The
// bonus event's first day is the UTC day in which kSmallContentStart falls, and the time-limited
// mission runs for three days from that second.
inline BackendOptions SmallOptions() {
  // The cheapest cost matters because one sign-in test alone has over a hundred passwords checked,
  // and each check pays for a hash. Fields not named here keep their defaults, so the verifier for
  // outside providers is absent until a caller sets it. Designated initializers must follow the
  // order in which BackendOptions declares its fields, so a new one has to go in its proper place.
  return {.content = ParseJson(kSmallContent), .passwordCost = PasswordCost::Cheapest(), .idSeed = 1};
}

}  // namespace gemward::server
