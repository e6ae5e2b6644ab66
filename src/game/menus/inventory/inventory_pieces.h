#pragma once

#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "game/data/items/reward_data.h"

namespace gemward {

class Button;
class CanvasGroup;
class Image;
class InventoryMgr;
class ScrollView;
class Text;

// The picture of an emote, or none.
Sprite EmoteSprite(int id);

// One owned item in the inventory's grid. It toggles when tapped.
class InventoryPieceCell : public Component {
 public:
  void Describe(Binder& binder) override;

  void Setup(const RewardData& data, std::function<void(InventoryPieceCell&)> onClick,
             bool shouldSwitchOffByOthers);
  void Switch(bool toOn);
  void UIActive(bool isActive);

  const RewardData& data() const { return data_; }
  bool isOn() const { return isOn_; }
  Ref<CanvasGroup> canvasGroup;
  // The picture that the cell shows, for the panels.
  Sprite ShownSprite() const;

 private:
  bool HasNameLine() const;

  RewardData data_;
  Sprite onSprite;
  Sprite offSprite;
  Ref<Image> bg;
  Ref<Image> itemImage;
  Ref<Node> roundedItem;
  Ref<Image> roundedItemImage;
  Ref<Node> spineItem;
  Ref<Image> spineItemImage;
  Ref<Node> nameBg;
  Ref<Text> itemNameTMPro;
  Ref<Text> itemCountTMPro;
  Ref<Button> clickButton;
  bool isOn_ = false;
  bool shouldSwitchOffByOthers_ = false;
  std::function<void(InventoryPieceCell&)> onClick_;
};

// The grid of the open tab's items, by ascending id, revealed in a diagonal wave six cells wide.
class InventoryPieceCanvas : public Component {
 public:
  static constexpr int kColumns = 6;

  void Describe(Binder& binder) override;

  Routine ChangeTab(int newTabId);
  void ResetValue();

  Ref<InventoryMgr> manager;
  const std::vector<Ref<InventoryPieceCell>>& cells() const { return inventoryPieceCellList; }

 private:
  Routine FadeIn(Ref<InventoryPieceCell> cell);

  Template inventoryPieceCell;
  Ref<ScrollView> scrollView;
  Ref<Node> content;
  float fadeSpeed = 4;
  float waitTime = .05f;
  Ref<Node> emptyText;
  int inventoryPieceCount = 0;
  std::vector<RewardData> inventoryPieceCellDataList;
  std::vector<Ref<InventoryPieceCell>> inventoryPieceCellList;
};

}  // namespace gemward
