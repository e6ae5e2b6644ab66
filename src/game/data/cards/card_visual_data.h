#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

// The sprites from which every display of a card is put together. A sprite that it lacks is empty.
class CardVisualData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  Sprite Frame(const CardData& card) const;
  Sprite Flag(const CardData& card) const;
  Sprite PreviewFlag(const CardData& card) const;
  Sprite Mana(CardData::Nature nature) const;
  Sprite RimLight(const CardData& card) const;
  Sprite RarityIcon(CardData::Rarity rarity) const;

  // Only minions show these two.
  Sprite attackIcon;
  Sprite hpIcon;
  Sprite previewFrameLight;

 private:
  using ByNature = std::map<CardData::Nature, Sprite>;
  struct Frames {
    void Describe(Binder& binder);

    ByNature byNature;
    Sprite gold;
  };

  // Below Legendary, and from Legendary up.
  Frames minion_c_, minion_l_, magic_c_, magic_l_;
  ByNature flag_, flag_gold_, flag_preview_, mana_;
  Sprite rimLight_Minion_, rimLight_Magic_;
  std::map<CardData::Rarity, Sprite> rarity_Icon_;
};

}  // namespace gemward
