#pragma once

#include <map>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"
#include "game/data/items/reward_data.h"

namespace gemward {

class ReceiveReward;

// Shows rewards that have arrived, over everything else, and destroys itself when it is dismissed. The totals
// that it shows are the profile's, so apply the rewards first.
//
//   GiftReceivePopup::Create(node())->Setup(rewards, WhileAlive(this, [this] { Refresh(); }));
class GiftReceivePopup : public Component {
 public:
  // In the views' popup layer if the scene has one, else under `fallbackParent`.
  static Ref<GiftReceivePopup> Create(Ref<Node> fallbackParent);
  // One entry for each currency, one for all cards and one for each other item, grouped by type.
  static std::vector<RewardData> Merge(const std::vector<RewardData>& rewards);

  void Describe(Binder& binder) override;

  // It comes by itself: until it has appeared, presses go to what lies below. Call before Setup.
  void ComesUnasked();
  // Call one of these, once. The callback runs when the popup has gone.
  void Setup(const std::vector<RewardData>& rewards, Action callback = {});
  void Setup(const RewardData& data, Action callback = {}, bool haveMoveSprite = true);

  // A card's `itemID` is its rarity.
  Sprite GetItemSprite(ItemType itemType, int itemID) const;

 private:
  void ShowOne(const RewardData& data, Action callback, bool haveMoveSprite);
  Action Closing(Action callback);

  Ref<ReceiveReward> popup_;
  std::map<ItemType, Sprite> currencySprites_;
  std::map<CardData::Rarity, Sprite> cardSprite_;
  Sprite giftSprite_;
};

}  // namespace gemward
