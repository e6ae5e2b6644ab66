// The ranked season's experience track: ranked matches fill it, each step is claimed once it is reached,
// and crystals reset it so that its steps can be earned again.

#include <algorithm>
#include <limits>

#include "server/backend/events/reward_events.h"

namespace gemward::server {
namespace {

constexpr std::string_view kNotReached = "MainScene/Mission_NotReached_Text";
constexpr std::string_view kAlreadyClaimed = "MainScene/Mission_Claimed_Text";
constexpr std::string_view kSeasonOver = "MainScene/Season_Over_Text";

// Worked out anew from the event's time at each call, so nothing here stores which season is
// running.
Season CurrentSeason(const EventContext& event) { return event.rules.SeasonAt(Seconds(event.now)); }

// A claim or a reset names the season that the client shows, which may have ended meanwhile.
int NamedSeason(const EventContext& event) {
  // The number sent must equal the current one, so what is returned is always the running season,
  // and progress of an ended season can be neither claimed nor reset.
  const int season = event.attributes.Int("season");
  if (season != CurrentSeason(event).number) throw Refusal("season over", kSeasonOver);
  return season;
}

JsonObject GetTrack(EventContext& event) {
  const TrackRule& track = event.rules.rewards->track;
  // Content without steps has no track, and the reply is then an empty object.
  if (track.steps.empty()) return {};
  const Season season = CurrentSeason(event);
  JsonArray steps;
  for (const TrackStep& step : track.steps) {
    // BoxRecord gives the icon and the rewards; the step's own id and the experience it needs are
    // added here. The id is what ClaimStep later expects as "rewardID".
    JsonObject record = BoxRecord(step.box);
    record["id"] = step.id;
    record["exp"] = step.exp;
    steps.push_back(std::move(record));
  }
  const int account = event.account.id;
  return {{"season", JsonObject{{"season", season.number},
                                {"start", season.start},
                                {"expire", season.expire},
                                {"nameKey", track.nameKey},
                                {"resetCost", track.resetCost},
                                {"rewards", std::move(steps)}}},
          {"expRewardData", JsonObject{{"exp", event.rewards.TrackExp(account, season.number)},
                                       {"claimed", ToJsonArray(event.rewards.ClaimedIds(
                                                       account, ClaimKind::TrackStep, season.number))}}}};
}

// The checks run from the cheapest to the one that writes: the season, the step, the experience,
// then the claim itself.
JsonObject ClaimStep(EventContext& event) {
  const int season = NamedSeason(event);
  const std::vector<TrackStep>& steps = event.rules.rewards->track.steps;
  const int id = event.attributes.Int("rewardID");
  const auto step = std::ranges::find(steps, id, &TrackStep::id);
  if (step == steps.end()) throw Refusal("unknown step");
  const int account = event.account.id;
  if (event.rewards.TrackExp(account, season) < step->exp) throw Refusal("not reached", kNotReached);
  // Claim comes after the experience check, so a step asked for too early is not used up, and
  // before PayRewards, so a step already claimed pays nothing.
  if (!event.rewards.Claim(account, ClaimKind::TrackStep, season, id,
                           event.rules.DayAt(Seconds(event.now)).number))
    throw Refusal("already claimed", kAlreadyClaimed);
  JsonArray records;
  PayRewards(event, step->box.rewards, id, records);
  return {{"rewardList", std::move(records)}};
}

JsonObject ResetTrack(EventContext& event) {
  const int season = NamedSeason(event);
  const int cost = event.rules.rewards->track.resetCost;
  // A cost of zero or less means that the track can't be reset, not that a reset is free.
  if (cost <= 0) throw Refusal("no reset");
  Account& account = event.account;
  if (account.crystals < cost) throw Refusal("not enough crystals", "Shop/CrystalNotEnoughDesc_text");
  account.crystals -= cost;
  // Both halves of the progress must go together. With the experience alone cleared, the steps
  // would still count as claimed; with the claims alone cleared, they could all be claimed again
  // at once.
  event.rewards.SetTrackExp(account.id, season, 0);
  event.rewards.Forget(account.id, ClaimKind::TrackStep, season);
  // The reply carries the crystals left, not the cost.
  return {{"updatedCurrency", account.crystals}};
}

constexpr EventEntry kEvents[] = {
    {"Get_Exp_Reward_Season", GetTrack},
    {"Claim_Exp_Reward", ClaimStep},
    {"Reset_Exp_Reward_Season", ResetTrack},
};

}  // namespace

// Experience is added to the season running at the event's time. Zero or negative amounts change
// nothing.
void AddTrackExp(EventContext& event, int exp) {
  if (exp <= 0) return;
  const int season = CurrentSeason(event).number;
  const int before = event.rewards.TrackExp(event.account.id, season);
  // The sum stops at the largest int instead of overflowing: with 7 left below it, a gain of 20
  // adds 7.
  event.rewards.SetTrackExp(event.account.id, season,
                            before + std::min(exp, std::numeric_limits<int>::max() - before));
}

std::span<const EventEntry> SeasonTrackEvents() { return kEvents; }

}  // namespace gemward::server
