// Entering the game, the player record, and the player's own settings.

#include <algorithm>

#include "net/backend_protocol.h"
#include "server/backend/events/events.h"
#include "server/backend/events/profile.h"

namespace gemward::server {
namespace {

// Handlers work on event.account in place, and the account is saved once the event has gone
// through without a refusal. EnterGame stores the digests of the token and device that entered
// last, CheckMultiLogin compares the asking connection with them, and ConfirmBinding exchanges the
// token's digest when a binding has changed the token. GetPlayerInfo puts the account's fields and
// its holdings into one record, and the setters each change a single field of it. The table at the
// end ties the handlers to their keys.
constexpr int kLastTutorialState = 10;
constexpr size_t kMaxLanguageCodeCharacters = 16;

// Storing and comparing both go through here, so that the two digests can be compared at all.
std::string DeviceDigest(const EventContext& event) {
  return net::backend::Digest(event.attributes.Text("deviceID"));
}

// The token is the connection's own, whatever the request says. Both values sign a player in, so the other
// logins get only their digests.
JsonObject EnterGame(EventContext& event) {
  Account& account = event.account;
  account.enteredToken = event.tokenDigest;
  account.enteredDevice = DeviceDigest(event);
  // Counted in net::Time's own ticks, without the rounding to whole seconds that Seconds() does.
  account.lastSeen = event.now.time_since_epoch().count();
  // The push also reaches the connection that has just entered, which finds its own two digests in
  // it.
  event.push = JsonObject{{"type", "EnterGame"},
                          {"latestAuthToken", account.enteredToken},
                          {"latestDeviceID", account.enteredDevice}};
  return {};
}

JsonObject CheckMultiLogin(EventContext& event) {
  const Account& account = event.account;
  // Both token and device must differ. If a phone entered with token A and signs in again with
  // token B, the device still matches and the answer is false; a tablet with token C differs in
  // both and gets true. Once the tablet has entered, its digests are the stored ones, and the
  // phone is the one that gets true. An account that nobody has entered yet has an empty digest
  // and gives false.
  return {{"isMultipleLogin", !account.enteredToken.empty() && account.enteredToken != event.tokenDigest &&
                                  account.enteredDevice != DeviceDigest(event)}};
}

// Binding has given the connection a new token, which takes the old one's place.
JsonObject ConfirmBinding(EventContext& event) {
  const std::string provider = event.attributes.Text("authPlatform");
  if (std::ranges::count(event.accounts.ProvidersOf(event.account.id), provider) == 0)
    Attributes::Refuse("authPlatform");
  // The request carries the token itself and the context only its digest, so the token is digested
  // before comparing. Both checks come before the write below.
  if (net::backend::Digest(event.attributes.Text("newToken")) != event.tokenDigest)
    Attributes::Refuse("newToken");
  event.account.enteredToken = event.tokenDigest;
  return {};
}

// The providers are sent as an object with a true for each name, empty when nothing is bound. Of
// the password the reply tells only whether a hash is stored.
JsonObject GetBindings(EventContext& event) {
  JsonObject providers;
  for (const std::string& provider : event.accounts.ProvidersOf(event.account.id)) providers[provider] = true;
  return {{"externalIds", std::move(providers)}, {"isSetupPassword", !event.account.passwordHash.empty()}};
}

// Cards go into one flat object from item to quantity. Other holdings are grouped by the number of
// their type, written as text: two items of type 3 become {"3": {"a": 1, "b": 5}}.
void AddHoldings(const EventContext& event, JsonObject& record) {
  JsonObject cards;
  JsonObject items;
  for (const Holding& holding : event.accounts.HoldingsOf(event.account.id)) {
    if (holding.type == ItemType::Card) {
      cards[holding.item] = holding.quantity;
      continue;
    }
    // If the type has been seen before, emplace leaves its object as it is and returns it, so a
    // second item joins the first. The reference is used at once, because a later emplace may move
    // the elements.
    Json& ofType = items.emplace(std::to_string(static_cast<int>(holding.type)), JsonObject()).first->value();
    ofType.get_object()[holding.item] = holding.quantity;
  }
  record["playerOwnedCards"] = std::move(cards);
  record["ownedItem"] = std::move(items);
}

// Every key is always sent, because a client keeps the previous account's value for an absent one. The
// exception is "isBanned", whose mere presence keeps a client from asking a new player for a name.
JsonObject GetPlayerInfo(EventContext& event) {
  const Account& account = event.account;
  // "title", "isOnline" and "playerGroup" are the same for all accounts. "IsBindedAc" is true as
  // soon as the account has either a password or one provider.
  JsonObject record{
      {"ingameID", account.id},
      {"player_displayname", account.displayName},
      {"coin", account.coins},
      {"crystal", account.crystals},
      {"silverCoin", account.silverCoins},
      {"dust", account.dust},
      {"exp", account.exp},
      {"rankScore", account.rankScore},
      {"highestRankScore", account.highestRankScore},
      {"winStreak", account.winStreak},
      {"rankWinStreak", account.rankWinStreak},
      {"battleCount", account.battleCount},
      {"winCount", account.winCount},
      {"staminaRecoverTime", account.staminaFullAt},
      {"nextRewardADRefilStaminaTime", account.nextAdvertRefillAt},
      {"tutorialState", account.tutorialState},
      {"lang", account.language},
      {"icon", account.icon},
      {"homeSpine", account.homeSpine},
      {"cardBackId", account.cardBack},
      {"emojiSetting", ToJsonArray(EmotesOf(account, event.rules))},
      {"title", ""},
      {"aliasID1", account.alias1},
      {"aliasID2", account.alias2},
      {"aliasID3", account.alias3},
      {"lastSeen", account.lastSeen},
      {"logoutTime", account.logoutTime},
      {"isOnline", true},
      {"IsRatedApp", account.hasRatedApp},
      {"playerGroup", 0},
      {"IsBindedAc", !account.passwordHash.empty() || !event.accounts.ProvidersOf(account.id).empty()},
  };
  AddHoldings(event, record);
  if (account.isBanned) record["isBanned"] = true;
  return {{"player_Info", std::move(record)}};
}

JsonObject SetLanguage(EventContext& event) {
  // The account changes only after Name() has returned, so an exception from it leaves the old
  // language in place.
  event.account.language = event.attributes.Name("langCode", kMaxLanguageCodeCharacters);
  return {};
}

JsonObject SetRated(EventContext& event) {
  event.account.hasRatedApp = true;
  return {};
}

// The flag travels as 1 or 0, the same form that SetNotices reads. The friend events look at it
// before they push a match invitation.
JsonObject GetNotices(EventContext& event) {
  return {{"notiSetting", JsonObject{{"fdMatch", event.account.wantsFriendMatchNotices ? 1 : 0}}}};
}

JsonObject SetNotices(EventContext& event) {
  event.account.wantsFriendMatchNotices = event.attributes.Int("fdMatch", 0, 1) == 1;
  return {};
}

// A late or repeated save never takes the tutorial back.
JsonObject SetTutorialState(EventContext& event) {
  // A reference, so the assignment below changes the account itself. With 7 stored, a request for
  // 3 leaves 7 and a request for 9 stores 9.
  int& state = event.account.tutorialState;
  state = std::max(state, event.attributes.Int("state", 0, kLastTutorialState));
  return {};
}

// The first two rows let a banned player in, since the record from GetPlayerInfo is what carries
// "isBanned". Rows that leave the flag out get false.
constexpr EventEntry kEvents[] = {
    {.key = "OnPlayerEnterGame", .run = EnterGame, .admitsBanned = true},
    {.key = "GetPlayerInfo", .run = GetPlayerInfo, .admitsBanned = true},
    {"CheckMultiLogin", CheckMultiLogin},
    {"OnExternalAuthSuccess", ConfirmBinding},
    {"GetBindedState", GetBindings},
    {"SET_LANGUAGE", SetLanguage},
    {"SetIsRatedApp", SetRated},
    {"GET_NOTIFICATION_SETTING", GetNotices},
    {"SET_NOTIFICATION_SETTING", SetNotices},
    {"SetTutorialState", SetTutorialState},
};

}  // namespace

// The array lasts as long as the program, so the span may be kept.
std::span<const EventEntry> AccountEvents() { return kEvents; }

}  // namespace gemward::server
