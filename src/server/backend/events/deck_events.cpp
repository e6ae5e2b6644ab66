// The sample decks and the player's own.

#include <fmt/format.h>

#include "server/backend/events/events.h"

namespace gemward::server {
namespace {

constexpr size_t kMaxDeckNameCharacters = 40;
constexpr size_t kMaxDeckDepth = 2;
constexpr std::string_view kCountKeys[] = {"dataVersion",    "redCardCount",    "blueCardCount",
                                           "greenCardCount", "yellowCardCount", "violetCardCount",
                                           "whiteCardCount"};

JsonObject Numbered(const JsonArray& decks, std::string_view prefix, int first) {
  JsonObject reply;
  for (const Json& deck : decks) reply[fmt::format("{}{}", prefix, first++)] = deck;
  return reply;
}

// Rebuilt from the known keys, so that nothing else that a client sends is stored.
JsonObject CheckedDeck(const EventContext& event, const std::string& text) {
  const Json parsed = ParseJson(text, kMaxDeckDepth).value_or(Json());
  const Attributes fields(parsed);
  const std::string champion = fields.Text("champId");
  if (!event.rules.championIds.contains(champion)) Attributes::Refuse("champId");

  const std::vector<std::string> cards = fields.Texts("deckCardsId", event.rules.deckSize);
  std::map<std::string, int> copies;
  for (const std::string& id : cards) ++copies[id];
  for (const auto& [id, count] : copies)
    if (count > event.accounts.QuantityOf(event.account.id, ItemType::Card, id))
      throw Refusal("card not owned");

  JsonObject deck{{"deckId", fields.Text("deckId")},
                  {"champId", champion},
                  {"deckName", fields.Name("deckName", kMaxDeckNameCharacters)},
                  {"deckCardsId", ToJsonArray(cards)},
                  {"isSampleDeck", false}};
  for (const std::string_view key : kCountKeys) deck[key] = JsonView(parsed)[key].Int(-1);
  return deck;
}

JsonObject GetSampleDecks(EventContext& event) { return Numbered(event.rules.sampleDecks, "sampleDeck", 1); }

// "needClearDeck" is ignored: every fresh install sends it, and the decks belong to the account.
JsonObject GetDecks(EventContext& event) {
  return Numbered(ParseJson(event.account.decks).value().as_array(), "deck", 0);
}

JsonObject SaveDecks(EventContext& event) {
  JsonArray decks;
  for (const std::string& text : event.attributes.Texts("deckList", event.rules.maxDecks))
    decks.push_back(CheckedDeck(event, text));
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
