// Story levels and the stamina that they cost.

#include <algorithm>

#include "server/backend/events/settlement.h"

namespace gemward::server {
namespace {

// What a tutorial that was started from the menu, with no level behind it, reports.
constexpr int kNoLevel = -1;

// Widened to 64 bits before the multiplication, so the product is not limited to the range of int.
int64_t RecoverySeconds(const Rules& rules, int stamina) {
  return int64_t{stamina} * rules.secondsPerStamina;
}

// No stamina number is stored, only the time at which it will be full. At 300 seconds a point and
// a maximum of 60, full recovery takes 18000 seconds. Spending 10 when full sets the time to now +
// 3000; spending 55 more would make it 19500, past 18000, and is refused.
void SpendStamina(EventContext& event, int stamina) {
  if (stamina == 0) return;
  const int64_t now = Seconds(event.now);
  // Starting from now when the stored time has passed means that waiting beyond full earns nothing
  // extra.
  const int64_t fullAt = std::max(event.account.staminaFullAt, now) + RecoverySeconds(event.rules, stamina);
  if (fullAt - now > RecoverySeconds(event.rules, event.rules.maxStamina))
    throw Refusal("not enough stamina", "StoryMap/Stamina_Not_Enough");
  event.account.staminaFullAt = fullAt;
}

void RefuseWhenFull(const EventContext& event) {
  if (event.account.staminaFullAt <= Seconds(event.now))
    throw Refusal("stamina is full", "Story/Story_FullStamina_Text");
}

const StoryLevel& FindLevel(const Rules& rules, const std::string& id, int number) {
  const auto level = rules.story.find({id, number});
  if (level == rules.story.end()) throw Refusal("unknown level", "Menu/InPerpare_Text");
  return level->second;
}

// One win among the required levels is enough, and a level that requires none is open to
// everybody.
bool IsOpen(const EventContext& event, const StoryLevel& level) {
  return level.requiredStories.empty() ||
         std::ranges::any_of(level.requiredStories, [&](const auto& required) {
           return event.accounts.HasWon(event.account.id, required.first, required.second);
         });
}

// The account's state between start and report: a level is set and no reply is stored yet.
// StartLevel brings this about and ReportLevel ends it.
bool IsResultDue(const Account& account) { return !account.storyId.empty() && account.storyReply.empty(); }

JsonObject GetRecord(EventContext& event) {
  const Account& account = event.account;
  JsonObject stories;
  for (const StoryRecord& record : event.accounts.StoryRecordsOf(account.id)) {
    // Returns the existing entry if the story is already there, so all its levels gather in one
    // object.
    Json& levels = stories.emplace(record.storyId, JsonObject()).first->value();
    levels.get_object()[std::to_string(record.level)] =
        JsonObject{{"win", record.wins}, {"count", record.plays}};
  }
  JsonObject reply;
  reply["record"] = std::move(stories);
  if (IsResultDue(account))
    reply["currentStory"] = JsonObject{{"id", account.storyId}, {"level", account.storyLevel}};
  return reply;
}

// A level that has been paid for and has no result yet is not charged again.
JsonObject StartLevel(EventContext& event) {
  Account& account = event.account;
  const std::string id = event.attributes.Text("ID");
  const int number = event.attributes.Int("level");
  const StoryLevel& level = FindLevel(event.rules, id, number);
  if (event.rules.disabledStories.contains(id))
    throw Refusal("level under maintenance", "Menu/UnderMain_text");
  if (!IsOpen(event, level)) throw Refusal("level is locked");

  // Starting another level while one is pending is charged and takes its place, after which the
  // first can no longer be reported.
  if (!IsResultDue(account) || account.storyId != id || account.storyLevel != number) {
    // Throws when stamina is short, so it stands ahead of the changes to the record and the
    // account.
    SpendStamina(event, level.stamina);
    event.accounts.AddToStoryRecord(account.id, {.storyId = id, .level = number, .plays = 1});
    account.storyId = id;
    account.storyLevel = number;
    // Makes the result due again. With the old reply left in place, ReportLevel would return it
    // and pay nothing for this start.
    account.storyReply.clear();
  }
  return {{"recoverTime", account.staminaFullAt}};
}

Earnings RecordWin(EventContext& event, const StoryLevel& level) {
  const Account& account = event.account;
  Earnings earnings{.payout = {.exp = level.winExp}};
  // Must be asked before the win is added to the record below, or the first rewards would never be
  // paid.
  if (!event.accounts.HasWon(account.id, account.storyId, account.storyLevel))
    earnings.rewards = level.firstRewards;
  earnings.rewards.insert(earnings.rewards.end(), level.winRewards.begin(), level.winRewards.end());
  event.accounts.AddToStoryRecord(account.id,
                                  {.storyId = account.storyId, .level = account.storyLevel, .wins = 1});
  return earnings;
}

// One result is paid for each start; a repeated report gets the first one's reply. No silver is won here.
JsonObject ReportLevel(EventContext& event) {
  Account& account = event.account;
  const std::string id = event.attributes.Text("ID");
  const int number = event.attributes.Int("level");
  const bool isWin = event.attributes.Int("isWin", 0, 1) == 1;
  // This report has no level to look up or record, so it is settled with empty earnings.
  if (id.empty() && number == kNoLevel) return Settle(event, {});

  const StoryLevel& level = FindLevel(event.rules, id, number);
  if (account.storyId != id || account.storyLevel != number) throw Refusal("level not started");
  if (!IsResultDue(account)) return ParseJson(account.storyReply).value().as_object();

  JsonObject reply = Settle(event, isWin ? RecordWin(event, level) : Earnings{.rewards = level.loseRewards});
  // Storing the reply is what closes the level, since IsResultDue looks for an empty one. A
  // repeated report then gets this text back and is not paid again.
  account.storyReply = ToText(reply);
  return reply;
}

JsonObject RefillForCrystals(EventContext& event) {
  Account& account = event.account;
  RefuseWhenFull(event);
  if (account.crystals < event.rules.refillCrystals)
    throw Refusal("not enough crystals", "Shop/CrystalNotEnoughDesc_text");
  account.crystals -= event.rules.refillCrystals;
  // Any time that is not in the future means full stamina, so zero will do.
  account.staminaFullAt = 0;
  return {{"newCrystal", account.crystals}};
}

// Nothing proves that the advert was watched, so the pause between refills is the limit.
JsonObject RefillForAdvert(EventContext& event) {
  Account& account = event.account;
  const int64_t now = Seconds(event.now);
  RefuseWhenFull(event);
  if (now < account.nextAdvertRefillAt) throw Refusal("too soon", "Menu/RewardADLoading_Text");
  // Giving stamina means bringing the full time nearer. If 1000 seconds are missing and the advert
  // is worth 3000, the time falls into the past and is set to zero below.
  account.staminaFullAt -= RecoverySeconds(event.rules, event.rules.advertStamina);
  if (account.staminaFullAt <= now) account.staminaFullAt = 0;
  account.nextAdvertRefillAt = now + event.rules.advertPauseSeconds;
  return {{"recoverTime", account.staminaFullAt}, {"nextRewardADTime", account.nextAdvertRefillAt}};
}

// Pairs each request name with its handler, in the same form as the shop's table.
constexpr EventEntry kEvents[] = {
    {"Get_Player_Story_Record", GetRecord},
    {"UpdatePlayerBeforeStory", StartLevel},
    {"UpdatePlayerAfterStory", ReportLevel},
    {"REFILL_MAX_STAMINA_CRYSTAL", RefillForCrystals},
    {"REFILL_HALF_STAMINA_REWARD_AD", RefillForAdvert},
};

}  // namespace

std::span<const EventEntry> StoryEvents() { return kEvents; }

}  // namespace gemward::server
