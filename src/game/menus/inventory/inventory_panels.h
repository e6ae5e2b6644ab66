#pragma once

#include <optional>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/items/reward_data.h"

namespace gemward {

class ButtonEx;
class EmoteListData;
class Image;
class InventoryPieceCell;

// One emote slot of the emote set: -1 when it is empty.
class EmojiPanelIcon : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetItemSprite(int id, Sprite sprite);
  void SetChangeIcon(bool active);

  Ref<ButtonEx> button;
  int itemID = -1;

 private:
  void Awake() override;

  Ref<Image> image;
  Ref<Image> changeIcon;
  float maxAlpha = 1;
};

// The chosen profile icon, or the chosen card back or home character. A picked grid cell is applied by a
// tap on the panel.
class ItemPanelIcon : public Component {
 public:
  void Describe(Binder& binder) override;

  void OnItemSelect(Ref<InventoryPieceCell> cell);
  void SetItemSprite(ItemType type, int id);
  void OnClick();

  Ref<InventoryPieceCell> selectedItem;
  int itemID = -1;

 private:
  void Awake() override;

  Ref<ButtonEx> button;
  Ref<Image> image;
  Ref<Node> iconChangeImg;
};

class IconPanelIcon : public ItemPanelIcon {};
class AvatarPanelIcon : public ItemPanelIcon {};

// The emotes of the wheel, in their slots.
class InventoryEmoteController : public Component {
 public:
  void Describe(Binder& binder) override;

  void Setup();
  void SetupPreset(const std::vector<int>& preset);
  // Empties the slot when the list has no picture of the emote.
  void SetItem(int id, int itemID);
  // Puts the picked emote into the slot, or empties it without one.
  void SetItem(int id, Ref<InventoryPieceCell> cell);
  std::vector<int> GetEmojiSettingList() const;
  bool IsDataChanged(const std::optional<std::vector<int>>& original) const;
  void SetChangeIcons(bool isShow);

  Ref<InventoryPieceCell> selectedItem;

 private:
  std::vector<Ref<EmojiPanelIcon>> buttonList;
  std::shared_ptr<const EmoteListData> emojiData;
  std::optional<RewardData> currentData;
};

}  // namespace gemward
