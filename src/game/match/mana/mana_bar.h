#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Image;

// The gem that stands for each nature.
class ManaGemData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::map<CardData::Nature, Sprite> gems;
};

// One side's row of mana crystals. What it shows follows from the list, which PlayerInfo changes.
class ManaBar : public Component {
 public:
  struct Crystal {
    std::string cardId;
    CardData::Nature nature{};
    bool isUsable = false;
    // False while the effect that brings it is on its way. It counts all the same.
    bool isVisible = true;
  };

  void Describe(Binder& binder) override;

  // From left to right.
  const std::vector<Crystal>& crystals() const { return crystals_; }
  // The slot at that place, whether or not a crystal is in it.
  Node& GetManaObjectByIndex(int index) const;
  Sprite GetGem(CardData::Nature nature) const;

  void AddMana(Crystal crystal);
  // The crystals to its right close the gap.
  void RemoveMana(int index);
  void RemoveAllMana();
  void SetManaIsUsable(int index, bool isUsable);
  void SetManaVisible(int index, bool isVisible);
  void SetManaNature(int index, CardData::Nature nature);
  // Lights the crystals that spending that much would take.
  void SetManaHighlight(int amount);

 private:
  void Awake() override { Refresh(); }
  void Refresh();

  std::shared_ptr<ManaGemData> manaGemData_;
  std::vector<Ref<Image>> manaCrystalList_;
  Color spentTint_ = kGrey;
  std::vector<Crystal> crystals_;
  int highlightAmount_ = 0;
};

}  // namespace gemward
