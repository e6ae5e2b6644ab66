// Crafting a card with dust.

#include <algorithm>

#include "server/backend/events/events.h"
#include "server/backend/rewards.h"

namespace gemward::server {
namespace {

constexpr int kHighestRarity = 5;

bool IsDisabled(const Rules& rules, const std::string& cardId) {
  if (rules.uncraftableCards.contains(cardId)) return true;
  const auto* disabled = rules.battleConfig.if_contains("disableCardList");
  return disabled && disabled->is_array() &&
         std::ranges::find(disabled->as_array(), Json(cardId)) != disabled->as_array().end();
}

// The price and the card come from the server's own tables. The rarity that the client names is only
// checked against them, so that a client that shows another price learns of it.
JsonObject CraftCardByDust(EventContext& event) {
  const std::string cardId = event.attributes.Text("targetCardId");
  const int rarity = event.attributes.Int("targetCardRarity", 0, kHighestRarity);
  const auto card = event.rules.cards.find(cardId);
  if (card == event.rules.cards.end() || !card->second.collectable) throw Refusal("card not craftable");
  if (IsDisabled(event.rules, cardId)) throw Refusal("card not craftable");
  if (rarity != card->second.rarity) throw Refusal("rarity differs");
  const std::optional<int> price = event.rules.CraftPrice(cardId);
  if (!price) throw Refusal("card not craftable");
  if (event.account.dust < *price) throw Refusal("not enough dust", "Collection/CraftNotEnoughDust_Text");

  event.account.dust -= *price;
  const Granted granted = Grant(event.rules, event.accounts, event.account, {ItemType::Card, 0, cardId, 1});
  return {{"cardId", cardId}, {"addedDust", granted.dust}, {"updatedDust", event.account.dust}};
}

constexpr EventEntry kEvents[] = {
    {"CraftCardByDust", CraftCardByDust},
};

}  // namespace

std::span<const EventEntry> CraftEvents() { return kEvents; }

}  // namespace gemward::server
