/*
 * Presents rewards that the player has just been given, either as one item with its owned amount
 * or as a list of merged entries. Both Setup overloads end in a call to the display held in popup_
 * and then add notes about cards whose surplus copies became dust. The owned amount is read from
 * the profile when the popup is set up, so it is right only if the rewards have been applied by
 * then. Closing builds the handler that destroys the node and then runs the caller's callback.
 */
#include "game/menus/rewards/gift_receive_popup.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/rewards/receive_reward.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

int OwnedAmountOf(const RewardData& item) {
  const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  switch (item.itemType) {
    case ItemType::Diamond: return profile.playerCrystal;
    case ItemType::Gold: return profile.playerCoin;
    case ItemType::Dust: return profile.GetPlayerDust();
    case ItemType::SilverCoin: return profile.playerSilverCoin;
    default: return profile.GetItemQuantity(item.itemType, item.itemID);
  }
}

// The dust that copies past the limit became names its card, so that the player learns which card it was.
void NoteSurplus(ReceiveReward& display, const std::vector<RewardData>& rewards) {
  // Holds the card ids already noted, so that two dust rewards from the same card give one note. A
  // card that the client's data lacks is passed over, because its name cannot be looked up.
  std::vector<std::string> cards;
  for (const RewardData& reward : rewards) {
    if (reward.itemType != ItemType::Dust || reward.itemInfo.empty() || reward.quantity <= 0) continue;
    if (std::ranges::count(cards, reward.itemInfo) > 0) continue;
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(reward.itemInfo);
    if (!card) continue;
    cards.push_back(reward.itemInfo);
    display.AddNote(Translate("Shop/SurplusDust_text", Translate(fmt::format("Card/{}_Name", card->id))));
  }
}

bool ShowAsOne(const RewardData& a, const RewardData& b) {
  return a.itemType == b.itemType &&
         (IsCurrency(a.itemType) || a.itemType == ItemType::Card || a.itemID == b.itemID);
}

}  // namespace

REGISTER_TYPE(GiftReceivePopup);

void GiftReceivePopup::Describe(Binder& binder) {
  FIELDS(popup_, currencySprites_, cardSprite_, giftSprite_);
}

Ref<GiftReceivePopup> GiftReceivePopup::Create(Ref<Node> fallbackParent) {
  return Instantiate<GiftReceivePopup>(Assets::Get().builtIn().LoadTemplate("GiftReceivePopup"),
                                       ViewController::PopupLayerOr(std::move(fallbackParent)));
}

// The first reward of a group supplies every field but the quantity, which is summed. Gold 50,
// card A x1, gold 30 and card B x2 become gold 80 and one card entry x3 that still carries A's
// itemInfo.
std::vector<RewardData> GiftReceivePopup::Merge(const std::vector<RewardData>& rewards) {
  std::vector<RewardData> entries;
  for (const RewardData& reward : rewards) {
    const auto same =
        std::ranges::find_if(entries, [&](const RewardData& entry) { return ShowAsOne(entry, reward); });
    if (same == entries.end()) {
      entries.push_back(reward);
    } else {
      same->quantity += reward.quantity;
    }
  }
  // Entries are ordered by where their type first occurs in the input, and the stable sort keeps
  // the order within a type. Item 1 of a type, then gold, then item 2 of that type come out as
  // item 1, item 2, gold.
  std::ranges::stable_sort(entries, {}, [&rewards](const RewardData& entry) {
    return std::ranges::find(rewards, entry.itemType, &RewardData::itemType);
  });
  return entries;
}

void GiftReceivePopup::ComesUnasked() { popup_->passesPressesWhileAppearing = true; }

void GiftReceivePopup::Setup(const std::vector<RewardData>& rewards, Action callback) {
  const std::vector<RewardData> entries = Merge(rewards);
  // This counts the unmerged rewards: two different cards also merge into one entry, but that
  // entry names just the first of them, so they go to the list display instead.
  const bool isOneCard = rewards.size() == 1 && rewards.front().itemType == ItemType::Card;
  if (isOneCard || (entries.size() == 1 && IsCurrency(entries.front().itemType))) {
    ShowOne(entries.front(), std::move(callback), true);
  } else {
    popup_->Display(giftSprite_, entries, Closing(std::move(callback)));
  }
  // The notes need the unmerged rewards, since merged dust keeps the itemInfo of its first reward
  // and would lose the other cards.
  NoteSurplus(*popup_, rewards);
}

void GiftReceivePopup::Setup(const RewardData& data, Action callback, bool haveMoveSprite) {
  ShowOne(data, std::move(callback), haveMoveSprite);
  NoteSurplus(*popup_, {data});
}

void GiftReceivePopup::ShowOne(const RewardData& data, Action callback, bool haveMoveSprite) {
  const bool isCard = data.itemType == ItemType::Card;
  // The server may know a card that this client's content does not.
  if (isCard && !CardDataManager::instance->GetCardDataById(data.itemInfo)) {
    return popup_->Display(giftSprite_, {data}, Closing(std::move(callback)));
  }
  // A card passes its id in the place where other items pass their quantity.
  popup_->Display(data.itemType, GetItemSprite(data.itemType, data.itemID),
                  isCard ? data.itemInfo : std::to_string(data.quantity), std::to_string(OwnedAmountOf(data)),
                  Closing(std::move(callback)), haveMoveSprite);
}

Sprite GiftReceivePopup::GetItemSprite(ItemType itemType, int itemID) const {
  if (itemType != ItemType::Card) return IsCurrency(itemType) ? currencySprites_.at(itemType) : giftSprite_;
  const auto rarity = static_cast<CardData::Rarity>(itemID);
  // A rarity without a sprite of its own falls back to Common, so cardSprite_ must hold Common or
  // at() throws.
  return cardSprite_.at(cardSprite_.contains(rarity) ? rarity : CardData::Rarity::Common);
}

Action GiftReceivePopup::Closing(Action callback) {
  return [this, callback = std::move(callback)] {
    node().Destroy();
    if (callback) callback();
  };
}

}  // namespace gemward
