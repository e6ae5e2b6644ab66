// The sample decks and the player's own.

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "server/backend/events/events.h"

namespace gemward::server {
namespace {

constexpr size_t kMaxDeckNameCharacters = 40;
// What the player reads when the name will not do.
constexpr std::string_view kBadDeckName = "Collection/DeckName_Invalid_Text";
constexpr size_t kMaxDeckDepth = 2;
// What a client sends of its counts by nature is not kept: marked as not counted, each client counts them
// again from the cards when it shows the deck.
constexpr int kUncounted = -1;
constexpr std::string_view kCountKeys[] = {"dataVersion",    "redCardCount",    "blueCardCount",
                                           "greenCardCount", "yellowCardCount", "violetCardCount",
                                           "whiteCardCount"};

JsonObject Numbered(const JsonArray& decks, std::string_view prefix, int first) {
  JsonObject reply;
  for (const Json& deck : decks) reply[fmt::format("{}{}", prefix, first++)] = deck;
  return reply;
}

bool IsSampleDeckId(const Rules& rules, const std::string& id) {
  return std::ranges::any_of(rules.sampleDecks,
                             [&](const Json& deck) { return JsonView(deck)["deckId"].String() == id; });
}

// Whether the account keeps this deck already, as it stands: decks kept before a rule changed, such as a
// card that has since been switched off, are left to their player.
bool IsKept(const JsonArray& kept, const std::string& id, const std::string& champion,
            const std::vector<std::string>& cards) {
  return std::ranges::any_of(kept, [&](const Json& deck) {
    const JsonView fields(deck);
    return fields["deckId"].String() == id && fields["champId"].String() == champion &&
           fields["deckCardsId"].Strings() == cards;
  });
}

// The game's own rules of decks, with what the player is told of the first that the deck breaks.
void CheckPlayable(const Rules& rules, const std::string& champion, const std::vector<std::string>& cards) {
  const net::DeckReadyState state = net::CheckDeck(rules.DeckRules(), champion, cards);
  if (state == net::DeckReadyState::Ready) return;
  Refusal refusal("deck not playable", net::DeckStateTerm(state));
  if (state == net::DeckReadyState::InvalidAmount)
    refusal.record["messageArguments"] = JsonArray{rules.deckSize};
  if (state == net::DeckReadyState::InValidMaxNature)
    refusal.record["messageArguments"] = JsonArray{rules.champions.at(champion).mostNatures};
  throw refusal;
}

// Rebuilt from the known keys, so that nothing else that a client sends is stored.
JsonObject CheckedDeck(const EventContext& event, const std::string& text, const JsonArray& kept) {
  const Json parsed = ParseJson(text, kMaxDeckDepth).value_or(Json());
  const Attributes fields(parsed);
  const std::string id = fields.Text("deckId");
  if (id.empty() || IsSampleDeckId(event.rules, id)) Attributes::Refuse("deckId");
  const std::string champion = fields.Text("champId");
  if (!event.rules.championIds.contains(champion)) Attributes::Refuse("champId");

  std::string name = fields.Name("deckName", kMaxDeckNameCharacters, kBadDeckName);
  const std::vector<std::string> cards = fields.Texts("deckCardsId", event.rules.deckSize);
  if (!IsKept(kept, id, champion, cards)) CheckPlayable(event.rules, champion, cards);
  std::map<std::string, int> copies;
  for (const std::string& id : cards) ++copies[id];
  for (const auto& [id, count] : copies)
    if (count > event.accounts.QuantityOf(event.account.id, ItemType::Card, id))
      throw Refusal("card not owned");

  JsonObject deck{{"deckId", id},
                  {"champId", champion},
                  {"deckName", std::move(name)},
                  {"deckCardsId", ToJsonArray(cards)},
                  {"isSampleDeck", false}};
  for (const std::string_view key : kCountKeys) deck[key] = kUncounted;
  return deck;
}

JsonObject GetSampleDecks(EventContext& event) { return Numbered(event.rules.sampleDecks, "sampleDeck", 1); }

// "needClearDeck" is ignored: every fresh install sends it, and the decks belong to the account.
JsonObject GetDecks(EventContext& event) {
  return Numbered(ParseJson(event.account.decks).value().as_array(), "deck", 0);
}

JsonObject SaveDecks(EventContext& event) {
  const JsonArray kept = ParseJson(event.account.decks).value().as_array();
  JsonArray decks;
  std::set<std::string> ids;
  for (const std::string& text : event.attributes.Texts("deckList", event.rules.maxDecks)) {
    JsonObject deck = CheckedDeck(event, text, kept);
    if (!ids.insert(std::string(deck.at("deckId").as_string())).second) throw Refusal("deck id used twice");
    decks.push_back(std::move(deck));
  }
  event.account.decks = ToText(decks);
  return {};
}

constexpr EventEntry kEvents[] = {
    {"GetSampleDecks", GetSampleDecks},
    {"GetPlayerDecks", GetDecks},
    {"SaveDeckList", SaveDecks},
};

}  // namespace

std::span<const EventEntry> DeckEvents() { return kEvents; }

}  // namespace gemward::server
