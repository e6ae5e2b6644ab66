#pragma once

#include <map>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Image;
class Text;

// A named skill with a picture, for the decks of the natures that may use it.
struct GiftData {
  void Describe(Binder& binder);

  int expansionNo = 0;
  std::string giftId;
  std::string skillId;
  std::string giftName;
  std::string giftDesc;
  std::vector<CardData::Nature> natureCanUse;
  Sprite giftImage;
};

// Every gift, in display order.
class GiftsData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::vector<GiftData> giftsData;
};

// The keyed catalogue of the gifts, which outlives scenes. Nothing reads it yet.
class GiftDataManager : public Component {
 public:
  static inline Instance<GiftDataManager> instance;

  void Describe(Binder& binder) override;

  // The key must exist.
  const GiftData& GetGiftDataById(const std::string& giftId) const { return giftDict.at(giftId); }

 private:
  void Awake() override;

  std::shared_ptr<const GiftsData> giftsData;
  std::map<std::string, GiftData> giftDict;
};

class GiftSelection;

// One gift of the list, with its picture, name, description and the orbs of its natures.
class GiftButton : public Component {
 public:
  void Describe(Binder& binder) override;

  void Init(const GiftData& data);
  void GiftButtonOnClick();

  Ref<GiftSelection> selection;

 private:
  Ref<Image> giftIcon;
  Ref<Text> giftName;
  Ref<Text> giftDesc;
  Ref<Image> redOrb;
  Ref<Image> yellowOrb;
  Ref<Image> blueOrb;
  Ref<Image> greenOrb;
  Ref<Image> purpleOrb;
  GiftData myGiftData;
};

// Lists every gift and highlights the one tapped. No screen opens it yet, and nothing uses the choice.
class GiftSelection : public Component {
 public:
  void Describe(Binder& binder) override;

  void SelectGift(int index);

  const GiftData* selectedGiftData() const { return selectedGiftData_; }

 private:
  void Start() override;

  std::shared_ptr<const GiftsData> giftsData;
  Ref<Node> giftScrollContent;
  Template giftButtonTemplate;
  Ref<Text> selectGiftText;
  std::vector<GiftData> allGiftsData;
  std::vector<Ref<Node>> allGiftButton;
  Ref<Node> giftHighlight;
  const GiftData* selectedGiftData_ = nullptr;
};

}  // namespace gemward
