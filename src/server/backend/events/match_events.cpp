// The start and the result of a match, its snapshot, and the ranked season.

#include <algorithm>

#include "net/backend_protocol.h"
#include "net/message.h"
#include "net/ticket.h"
#include "server/backend/events/reward_events.h"
#include "server/backend/events/settlement.h"

namespace gemward::server {
namespace {

enum class Result { NotWon = 0, Won = 1, Suspended = 2 };

constexpr std::string_view kOfflineGamePrefix = "SinglePlay_";
constexpr std::string_view kUnknownMatch = "unknown match";
constexpr std::string_view kBadReceipt = "bad receipt";
constexpr size_t kMaxReceiptBytes = 512;
// For the clocks of a region's rooms host and of the backend, which may differ a little.
constexpr net::Duration kClockSlack = std::chrono::seconds(5);
constexpr int kWholePercent = 100;

template <class Enum>
Enum ReadEnum(const Attributes& attributes, std::string_view key, Enum first, Enum last) {
  return static_cast<Enum>(attributes.Int(key, static_cast<int>(first), static_cast<int>(last)));
}

// The computer offered to a player whose search took long is played offline, under a name of its own.
bool IsAgainstComputer(const Match& match) {
  return match.mode == BattleMode::Single || match.gameId.starts_with(kOfflineGamePrefix);
}

// A match is paid only on the rooms host's word that the player sat in its room, in its mode: against the
// opponent that the start names, or, for the computer, alone in a search that lasted until the computer was
// offered. Each pair's receipt starts one match. One wait pays one match against the computer for the
// account: a lone player that leaves and makes a room again goes on with its search and has a new receipt
// of it each time, and the same account may search on several connections at once, so a search pays only
// when it began after the account's last match against the computer.
void TakeReceipt(EventContext& event, const Match& match) {
  const std::optional<net::MatchReceipt> receipt =
      event.attributes.Has("receipt")
          ? net::ReadReceipt(event.attributes.Text("receipt", kMaxReceiptBytes), event.now, event.ticketKey)
          : std::nullopt;
  if (!receipt || receipt->userId != event.account.userId) throw Refusal(kBadReceipt);
  bool isValid = false;
  if (IsAgainstComputer(match)) {
    const bool isSearch = receipt->mode == static_cast<int>(BattleMode::Casual) ||
                          receipt->mode == static_cast<int>(BattleMode::Ranking);
    const net::Duration wait =
        std::chrono::seconds(JsonView(event.rules.battleConfig.at("waitBotTime")).Int());
    isValid = receipt->opponent.empty() && isSearch &&
              (match.mode == BattleMode::Single || receipt->mode == static_cast<int>(match.mode)) &&
              event.now + kClockSlack >= receipt->since + wait;
  } else {
    isValid = !receipt->opponent.empty() && receipt->mode == static_cast<int>(match.mode) &&
              receipt->room == match.gameId && event.accounts.FindByUserId(receipt->opponent) == match.enemy;
  }
  if (!isValid) throw Refusal(kBadReceipt);
  const int64_t lapsedBefore = Seconds(event.now - net::backend::kTicketLife);
  // The search began by the rooms host's clock, and the last match against the computer by the backend's.
  const bool isUnused =
      receipt->opponent.empty()
          ? event.matches.UseSearch(match.account, (receipt->since + kClockSlack).time_since_epoch().count(),
                                    event.now.time_since_epoch().count())
          : event.matches.UseRoomReceipt(match.account, receipt->room, Seconds(event.now), lapsedBefore);
  if (!isUnused) throw Refusal(net::backend::kUsedReceipt);
}

// A player's score is carried into a new season at the first ranked start, ranked result or season request
// after it begins: a ranked match counts in the season in which the server takes it, whatever a client knew.
void CarrySeason(EventContext& event) {
  const int current = event.rules.SeasonAt(Seconds(event.now)).number;
  Account& account = event.account;
  if (account.season >= current) return;
  account.season = current;
  account.rankScore =
      static_cast<int>(int64_t{account.rankScore} * event.rules.seasonKeepPercent / kWholePercent);
  account.highestRankScore = account.rankScore;
  account.rankWinStreak = 0;
}

// Announcing a running match again changes nothing. After its result, a new match needs a new receipt.
JsonObject StartMatch(EventContext& event) {
  const Match match{.account = event.account.id,
                    .gameId = event.attributes.Text("gameID"),
                    .mode = ReadEnum(event.attributes, "battleMode", BattleMode::Casual, BattleMode::Single),
                    .enemy = event.attributes.Int("enemyID")};
  const std::optional<Match> known = event.matches.Find(match.account, match.gameId);
  if (known && known->reply.empty()) return {};
  TakeReceipt(event, match);
  if (match.mode == BattleMode::Ranking) CarrySeason(event);
  event.matches.Start(match);
  return {};
}

std::optional<Match> FindReported(const EventContext& event, const std::string& gameId) {
  if (std::optional<Match> match = event.matches.Find(event.account.id, gameId)) return match;
  // An offline match may be named after the clock, which has moved on between announcing and starting it.
  std::optional<Match> latest = event.matches.Latest(event.account.id);
  const bool isRenamed = latest && latest->reply.empty() && latest->gameId.starts_with(kOfflineGamePrefix) &&
                         gameId.starts_with(kOfflineGamePrefix);
  return isRenamed ? latest : std::nullopt;
}

JsonObject SettleMatch(EventContext& event, BattleMode mode, Result result) {
  const Rules& rules = event.rules;
  Account& account = event.account;
  const bool isWin = result == Result::Won;
  const bool isRanked = mode == BattleMode::Ranking;
  int& streak = isRanked ? account.rankWinStreak : account.winStreak;
  const int streakBefore = streak;

  Earnings earnings;
  // Friends could hand each other wins.
  if (result != Result::Suspended && mode != BattleMode::FriendMatch) {
    ++account.battleCount;
    if (isWin) ++account.winCount;
    streak = isWin ? streak + 1 : 0;
    earnings.payout = isWin ? rules.win : rules.loss;
    if (streak >= rules.streakLength) earnings.payout.rankPoints += rules.streakBonus;
    if (!isRanked) earnings.payout.rankPoints = 0;
    earnings.silverCoins = std::clamp(event.attributes.Int("silverCoin"), 0, rules.maxSilverPerMatch);
  }
  JsonObject reply = Settle(event, std::move(earnings));
  if (result != Result::Suspended && mode != BattleMode::FriendMatch) {
    const bool namesChampion = event.attributes.Has("myChampID");
    CountMatch(event, mode, isWin, namesChampion ? event.attributes.Text("myChampID") : "");
    if (isRanked) AddTrackExp(event, JsonView(reply["addEXP"]).Int());
  }
  reply["winStreakTemp"] = streakBefore;
  reply["latestWinStreak"] = streak;
  return reply;
}

// The match pays by the mode that it was started in. A repeated report gets the first one's reply.
JsonObject ReportMatch(EventContext& event) {
  const std::string gameId = event.attributes.Text("gameID");
  const Result result = ReadEnum(event.attributes, "isWin", Result::NotWon, Result::Suspended);
  const std::optional<Match> match = FindReported(event, gameId);
  // A match can be called off before it has been announced.
  if (!match && result == Result::Suspended) return Settle(event, {});
  if (!match) throw Refusal(kUnknownMatch);
  if (!match->reply.empty()) return ParseJson(match->reply).value().as_object();

  if (match->mode == BattleMode::Ranking) CarrySeason(event);
  JsonObject reply = SettleMatch(event, match->mode, result);
  event.matches.Settle(*match, gameId, ToText(reply));
  return reply;
}

Match MatchInRoom(const EventContext& event) {
  std::optional<Match> match = event.matches.Find(event.account.id, event.attributes.Text("roomID"));
  if (!match) throw Refusal(kUnknownMatch);
  return std::move(*match);
}

JsonObject SaveSnapshot(EventContext& event) {
  event.matches.SaveSnapshot(MatchInRoom(event),
                             event.attributes.TextView("snapshotJson", net::kMaxFrameBytes));
  return {};
}

JsonObject GetSnapshot(EventContext& event) {
  const std::optional<std::string> snapshot = event.matches.FindSnapshot(MatchInRoom(event));
  if (!snapshot) throw Refusal("no snapshot");
  return {{"snapshotJson", *snapshot}};
}

JsonObject GetSeason(EventContext& event) {
  const Season season = event.rules.SeasonAt(Seconds(event.now));
  JsonObject reply;
  reply["rankSeasonData"] = JsonObject{{"season", season.number},
                                       {"start", season.start},
                                       {"expire", season.expire},
                                       {"link", event.rules.seasonLink}};
  // The player hears of the end and of the score that it left once, whatever carried it.
  CarrySeason(event);
  Account& account = event.account;
  if (account.seasonTold >= account.season) return reply;
  account.seasonTold = account.season;
  reply["seasonEnd"] = true;
  reply["rankScore"] = account.rankScore;
  return reply;
}

constexpr EventEntry kEvents[] = {
    {"UpdatePlayerBeforeBattle", StartMatch}, {"UpdatePlayerAfterBattle_2", ReportMatch},
    {"SaveMatchSnapshot", SaveSnapshot},      {"GetMatchSnapshot", GetSnapshot},
    {"GET_RANK_SEASON_DATA", GetSeason},
};

}  // namespace

std::span<const EventEntry> MatchEvents() { return kEvents; }

}  // namespace gemward::server
