#pragma once

#include <map>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "game/data/items/reward_data.h"

namespace gemward {

class AvatarPanelIcon;
class Button;
class IconPanelIcon;
class Image;
class InventoryEmoteController;
class InventoryPieceCanvas;
class InventoryPieceCell;
class Text;

inline constexpr char kInventoryScene[] = "InventoryScene";

// The inventory: what the player owns besides cards, by kind on seven tabs, and the choice of profile icon,
// home character, card back and emotes, which is saved in one request on the way out, and only if it changed.
class InventoryMgr : public Component {
 public:
  static inline Instance<InventoryMgr> instance;

  void Describe(Binder& binder) override;

  // Tab ids 1 to 6 list card backs, emotes, voices, tickets, icons and home characters; any other the
  // cosmetics.
  static ItemType GetItemType(int tabId);

  void TabButtonOnClick(int tabId);
  void ItemOnClick(InventoryPieceCell& cell);
  void SetSelectedItem(ItemType itemType, int itemID);
  void BackButtonOnClick();
  void SaveDataToGS(Action callback);
  void GetDataFromProfile();
  bool IsDataChanged() const;

  int selectedIconID = -1;
  int selectedHomeSpineID = -1;
  int selectedCardBackId = -1;
  int selectedTabId = 0;
  std::map<ItemType, std::vector<RewardData>> itemDict;
  bool isSceneAssetReady = false;

 private:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Routine LoadBackground();
  void StartList(int tabId);
  void ShowTicketQuestion(InventoryPieceCell& cell);

  Ref<Node> bgCanvas;
  Ref<Text> titleLabel;
  Ref<Image> cosmaticImg;
  Ref<Image> cardBackImg;
  Ref<Image> emojiImg;
  Ref<Image> vOImg;
  Ref<Image> itemImg;
  Ref<Image> iconImg;
  Ref<Image> spineImg;
  Ref<InventoryPieceCanvas> inventoryPieceCanvas;
  Ref<Node> emojiBar;
  Ref<Node> iconBar;
  Ref<Node> avatorBar;
  Ref<InventoryEmoteController> emotoSideBarController;
  Ref<IconPanelIcon> iconSelectIcon;
  Ref<AvatarPanelIcon> avatarIcon;
  Ref<Node> overlayCanvas;
  Ref<Button> backButton;

  RoutineHandle cacheCoroutine;
  int multiLoginListener_ = 0;
  bool isSaving_ = false;
};

}  // namespace gemward
