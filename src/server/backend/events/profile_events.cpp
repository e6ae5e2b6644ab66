// What other players see of a player: the title, the icon, the home character, the card back and the emotes,
// each chosen only from what the account owns.

#include <charconv>

#include "server/backend/events/events.h"
#include "server/backend/events/profile.h"

namespace gemward::server {
namespace {

constexpr int kEmptyEmoteSlot = -1;

// Holdings are looked up by text, so item 12 is asked for as "12". A count of zero means not
// owned.
bool Owns(EventContext& event, ItemType type, int item) {
  return event.accounts.QuantityOf(event.account.id, type, std::to_string(item)) > 0;
}

// Every id that the title words' table gives this key.
bool OwnsWord(EventContext& event, const std::string& key) {
  // The blank word needs no holding, so anyone may clear a part of the title.
  if (key == kNoAlias) return true;
  // Several ids can share one key, so an entry that matches but isn't owned doesn't end the
  // search: owning any one of them is enough.
  for (const auto& [id, word] : event.rules.aliases) {
    const JsonView entry(word);
    if (entry.At(0).String() != key) continue;
    int number = 0;
    const auto [end, failure] = std::from_chars(id.data(), id.data() + id.size(), number);
    // The whole id must be a number: "12" passes, while "12a" stops the parse early and is
    // skipped.
    if (failure == std::errc() && end == id.data() + id.size() && Owns(event, ItemType::Alias, number))
      return true;
  }
  return false;
}

// Reads one part of the title and throws unless the player may use it. The outer parts must have a
// key that begins with 'S', which the blank word also does; the middle part is held only to
// ownership.
std::string Word(EventContext& event, std::string_view attribute, bool isSubject) {
  std::string key = event.attributes.Text(attribute);
  if ((isSubject && !key.starts_with('S')) || !OwnsWord(event, key))
    throw Refusal("not owned", "Menu/ItemNotOwned_text");
  return key;
}

// All three words are checked before the first is stored, so a refused "id3" leaves the old title
// whole.
JsonObject SetTitle(EventContext& event) {
  std::string first = Word(event, "id1", /*isSubject=*/true);
  std::string middle = Word(event, "id2", /*isSubject=*/false);
  std::string last = Word(event, "id3", /*isSubject=*/true);
  event.account.alias1 = std::move(first);
  event.account.alias2 = std::move(middle);
  event.account.alias3 = std::move(last);
  return {};
}

// `choice` refers to a field of the account and is written only once ownership is proven.
void Choose(EventContext& event, ItemType type, std::string_view attribute, int& choice) {
  const int item = event.attributes.Int(attribute);
  if (!Owns(event, type, item)) throw Refusal("not owned", "Menu/ItemNotOwned_text");
  choice = item;
}

// An empty slot is -1; the same emote may fill two slots.
void ChooseEmotes(EventContext& event, std::string_view attribute) {
  // The order of the list is the order of the slots. A list such as [12, -1, 12] needs only emote
  // 12 to be owned.
  const std::vector<int> emotes = event.attributes.Ints(attribute, event.rules.emoteSlots);
  for (const int emote : emotes)
    if (emote != kEmptyEmoteSlot && !Owns(event, ItemType::Emoji, emote))
      throw Refusal("not owned", "Menu/ItemNotOwned_text");
  // Kept as JSON text, which EmotesOf parses again.
  event.account.emotes = ToText(ToJsonArray(emotes));
}

JsonObject SetEmotes(EventContext& event) {
  ChooseEmotes(event, "IDLIST");
  return {};
}

JsonObject SetIconAndHomeCharacter(EventContext& event) {
  Choose(event, ItemType::Icon, "iconID", event.account.icon);
  Choose(event, ItemType::HomeSpine, "spineID", event.account.homeSpine);
  return {};
}

// All four, or none when any is refused.
JsonObject SetCosmetics(EventContext& event) {
  Choose(event, ItemType::Icon, "iconID", event.account.icon);
  Choose(event, ItemType::HomeSpine, "spineID", event.account.homeSpine);
  Choose(event, ItemType::CardBack, "cardBackId", event.account.cardBack);
  ChooseEmotes(event, "emoteIdList");
  return {};
}

constexpr EventEntry kEvents[] = {
    {"SET_PLAYER_ALIAS", SetTitle},
    {"SET_EMOJI_SETTING", SetEmotes},
    {"SET_ICON_HOMESPINE", SetIconAndHomeCharacter},
    {"SetSelectedInventoryItem", SetCosmetics},
};

}  // namespace

// Empty text means that no choice was stored and gives the starting emotes. A stored empty list
// stays empty, and text that does not parse gives no emotes instead of an error.
std::vector<int> EmotesOf(const Account& account, const Rules& rules) {
  if (account.emotes.empty()) return rules.startEmotes;
  const Json emotes = ParseJson(account.emotes).value_or(Json(JsonArray()));
  return JsonView(emotes).Ints();
}

// Each field is listed by hand, so a new field of Account stays private until it is added here.
JsonObject PublicRecord(const Account& account, bool isOnline) {
  return {
      {"ingameID", account.id},
      {"player_displayname", account.displayName},
      {"exp", account.exp},
      {"rankScore", account.rankScore},
      {"winCount", account.winCount},
      {"icon", account.icon},
      {"homeSpine", account.homeSpine},
      {"cardBackId", account.cardBack},
      {"aliasID1", account.alias1},
      {"aliasID2", account.alias2},
      {"aliasID3", account.alias3},
      {"isOnline", isOnline},
      {"lastSeen", account.lastSeen},
      {"logoutTime", account.logoutTime},
  };
}

// The span points into kEvents, whose static storage keeps it valid for the whole run.
std::span<const EventEntry> ProfileEvents() { return kEvents; }

}  // namespace gemward::server
