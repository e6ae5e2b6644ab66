/*
 * Gathers helpers for time, rewards, item names, input and translated assets. The time functions
 * build on one another: the current stamp gives the elapsed span, its negation held at zero gives
 * the remaining one, and GetRemainTimeText can put either into words. Rewards split three ways,
 * with currencies announced through an event while cards and other items are added to the save.
 */
#include "game/data/common.h"

#include "engine/assets/assets.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/widgets/pointer.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/profile/game_save_manager.h"

namespace gemward {

namespace {

namespace chrono = std::chrono;

// Empty for what is not a currency.
std::optional<int> Balance(ItemType type, const PlayerProfile& profile) {
  // The result also tells UpdateLocalData whether a type is a currency, so a balance of 0 must
  // stay distinct from an absent one.
  switch (type) {
    case ItemType::Diamond: return profile.playerCrystal;
    case ItemType::Gold: return profile.playerCoin;
    case ItemType::Dust: return profile.GetPlayerDust();
    case ItemType::SilverCoin: return profile.playerSilverCoin;
    default: return std::nullopt;
  }
}

// Settles on the general name first, then replaces it where a card or a title can be named
// exactly. Ticket 3 gives "Item/Ticket3_name_text"; a term without braces ignores the id.
std::string ItemName(ItemType type, int itemId, const std::string& itemInfo) {
  // With the item's id for the braces.
  static const std::map<ItemType, std::string> terms = {
      {ItemType::Diamond, "Shop/Currency_Crystal_text"},
      {ItemType::Gold, "Shop/Currency_Coin_text"},
      {ItemType::Ticket, "Item/Ticket{}_name_text"},
      {ItemType::Card, "Item/Item_card_text"},
      {ItemType::CardBack, "Item/Item_cardBack_text"},
      {ItemType::Emoji, "Item/Item_Emote_text"},
      {ItemType::Icon, "Item/Item_icon_text"},
      {ItemType::HomeSpine, "Item/Item_character_text"},
      {ItemType::Dust, "Shop/Currency_Dust_text"},
      {ItemType::Alias, "Item/Item_title_text"},
      {ItemType::SilverCoin, "Shop/Currency_SilverCoin_text"},
      {ItemType::Box, "Item/Box{}_Name_Text"},
  };
  // Keeps at() below from throwing for a type that has no term.
  if (!terms.contains(type)) return {};
  std::string name = Translate(fmt::format(fmt::runtime(terms.at(type)), itemId));

  // For a card it is itemInfo, not itemId, that holds the id. An unknown card gives null and keeps
  // the general name.
  const CardDataPtr card =
      type == ItemType::Card ? CardDataManager::instance->GetCardDataById(itemInfo) : nullptr;
  if (card) return Translate("Item/NamedCard_text", Translate(card->NameTerm()));
  const auto& aliases = GameSaveManager::instance->aliasKeyDict;
  if (type == ItemType::Alias && aliases.contains(itemId))
    return Translate("Item/NamedTitle_text", Translate("Alias/" + aliases.at(itemId).key));
  return name;
}

}  // namespace

int64_t Common::GetCurrentTimestamp() {
  // Rounds down to the whole second, so 1999 ms gives 1.
  return chrono::floor<Span>(chrono::milliseconds(Clock::Get().UnixMillis())).count();
}

Common::Span Common::GetRemainTime(int64_t endTimestamp) {
  // With an end at 100 and the time at 130, the elapsed span is 30 and its negation -30, which
  // becomes 0.
  return std::max(-GetBeforeRemainTime(endTimestamp), Span(0));
}

std::string Common::GetRemainTimeText(Span span, bool isFullDisplay) {
  // Each cast truncates, and the next works on what is left. 93784 seconds are 1 day, 2 hours, 3
  // minutes and 4 seconds: in full the day count and "02:03:04", in short the day count alone.
  const auto days = chrono::duration_cast<chrono::days>(span);
  const auto hours = chrono::duration_cast<chrono::hours>(span - days);
  const auto minutes = chrono::duration_cast<chrono::minutes>(span - days - hours);
  const auto withUnit = [](int64_t count, const char* unitTerm) {
    return std::to_string(count) + Translate(unitTerm);
  };

  if (isFullDisplay) {
    const std::string time =
        fmt::format("{:02}:{:02}:{:02}", hours.count(), minutes.count(), (span % chrono::minutes(1)).count());
    return days.count() > 0 ? withUnit(days.count(), "Other/Time_Days") + " " + time : time;
  }
  if (days.count() > 0) return withUnit(days.count(), "Other/Time_Days");
  if (hours.count() > 0) return withUnit(hours.count(), "Other/Time_Hours");
  // Anything below a minute, zero and negative spans included, reads as 1 minute here.
  return withUnit(std::max<int64_t>(minutes.count(), 1), "Other/Time_Minutes");
}

void Common::UpdateLocalData(const std::vector<RewardData>& rewards) {
  GameSaveManager& save = *GameSaveManager::instance;
  for (const RewardData& reward : rewards) {
    // The branch depends on there being a balance, not on its size. A balance of 100 and a reward
    // of 50 announce 150, the new total and not the gain.
    if (const std::optional<int> balance = Balance(reward.itemType, save.playerProfile)) {
      (*onCurrencyGained)(reward.itemType, *balance + reward.quantity);
    } else if (reward.itemType == ItemType::Card) {
      save.AddOwnCard(reward.itemInfo, reward.quantity);
    } else {
      save.playerProfile.AddOwnedItem(reward.itemType, reward.itemID, reward.quantity);
    }
  }
}

std::string Common::GetItemName(ItemType type, int itemId, const std::string& itemInfo, bool isUpperCase) {
  std::string name = ItemName(type, itemId, itemInfo);
  // Works byte by byte. Taking an unsigned char keeps bytes above 127, which UTF-8 text contains,
  // within the range that toupper accepts.
  if (isUpperCase)
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

void Common::BlockInput() { Pointer::Get().blocked = true; }
void Common::UnblockInput() { Pointer::Get().blocked = false; }

Sprite Common::GetTranslatedImage(std::string_view term) { return Assets::Get().FindSprite(Translate(term)); }

std::shared_ptr<DataAsset> Common::GetTranslatedData(std::string_view term) {
  return Assets::Get().FindData<DataAsset>(Translate(term));
}

void Common::TextCopyBoard(std::string text) { Screen::Get().toClipboard = std::move(text); }

}  // namespace gemward
