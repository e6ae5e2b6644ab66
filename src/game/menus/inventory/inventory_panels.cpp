/*
 * Turns a picked grid cell into a choice on the side panels. ItemPanelIcon waits for a tap, then
 * reports the cell's item to InventoryMgr and shows its picture. InventoryEmoteController keeps
 * its choice in the slots themselves: their itemID values are what is later compared and saved.
 * Picks are held as Refs because the grid destroys its cells at a tab change.
 */
#include "game/menus/inventory/inventory_panels.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/menus/inventory/inventory_mgr.h"
#include "game/menus/inventory/inventory_pieces.h"
#include "game/ui/controls/button_ex.h"

namespace gemward {

REGISTER_TYPE(EmojiPanelIcon);
REGISTER_TYPE(IconPanelIcon);
REGISTER_TYPE(AvatarPanelIcon);
REGISTER_TYPE(InventoryEmoteController);

void EmojiPanelIcon::Describe(Binder& binder) { FIELDS(button, image, changeIcon); }

// Remembers the opacity the image starts with, because SetChangeIcon overwrites the whole color.
void EmojiPanelIcon::Awake() { maxAlpha = changeIcon->color.a; }

void EmojiPanelIcon::SetItemSprite(int id, Sprite sprite) {
  itemID = id;
  // Must test sprite before the next line moves it away.
  image->SetEnabled(static_cast<bool>(sprite));
  image->sprite = std::move(sprite);
}

void EmojiPanelIcon::SetChangeIcon(bool active) {
  changeIcon->color = kWhite.WithAlpha(maxAlpha);
  changeIcon->node().SetActive(active);
}

void ItemPanelIcon::Describe(Binder& binder) { FIELDS(button, image, iconChangeImg); }

void ItemPanelIcon::Awake() { button->onClick.Add(this, &ItemPanelIcon::OnClick); }

void ItemPanelIcon::OnItemSelect(Ref<InventoryPieceCell> cell) {
  selectedItem = std::move(cell);
  // A null cell, from switching the picked one off, hides the mark again.
  iconChangeImg->SetActive(static_cast<bool>(selectedItem));
}

void ItemPanelIcon::SetItemSprite(ItemType type, int id) {
  itemID = id;
  const BundleResourcesManager* resources = BundleResourcesManager::instance.get();
  Sprite sprite;
  if (resources && (type == ItemType::Icon || type == ItemType::HomeSpine)) {
    if (resources->profileIconData) sprite = resources->profileIconData->IconOf(id);
    // An icon or home character without a picture keeps the one already shown; the other types go
    // blank.
    if (!sprite) sprite = image->sprite;
  } else if (resources) {
    sprite = resources->GetIconByItem(type, id);
  }
  image->sprite = sprite;
  image->SetEnabled(static_cast<bool>(sprite));
  iconChangeImg->SetActive(false);
}

// A cell that a tab change has destroyed reads absent, and nothing is applied.
void ItemPanelIcon::OnClick() {
  if (!selectedItem) return;
  const RewardData& data = selectedItem->data();
  InventoryMgr::instance->SetSelectedItem(data.itemType, data.itemID);
  SetItemSprite(data.itemType, data.itemID);
  // Switch changes the cell's state and look without calling back, so this does not lead to
  // another OnItemSelect.
  selectedItem->Switch(false);
  selectedItem = nullptr;
}

void InventoryEmoteController::Describe(Binder& binder) { FIELDS(buttonList); }

void InventoryEmoteController::Setup() {
  if (BundleResourcesManager::instance) emojiData = BundleResourcesManager::instance->emoteListData;
  for (int slot = 0; slot < std::ssize(buttonList); ++slot) {
    const Ref<EmojiPanelIcon>& icon = buttonList[slot];
    icon->button->ResetAllClickEvent(true);
    // selectedItem is read at the tap, not now. With nothing picked, the tap empties the slot.
    icon->button->onClick.Add(this, [this, slot] { SetItem(slot, selectedItem); });
    icon->SetItemSprite(-1, nullptr);
  }
}

void InventoryEmoteController::SetupPreset(const std::vector<int>& preset) {
  // Stops at the shorter of the two lists. With {12, -1, 7}, slots 0 and 2 are set and slot 1 is
  // left alone.
  for (int slot = 0; slot < std::ssize(buttonList) && slot < std::ssize(preset); ++slot)
    if (preset[slot] > 0) SetItem(slot, preset[slot]);
}

void InventoryEmoteController::SetItem(int id, int itemID) {
  // Keys look like emote_12. Without emojiData the iterator is a mere placeholder, and the next
  // statement tests emojiData before comparing it.
  const auto found = emojiData ? emojiData->emoteDict.find(fmt::format("emote_{}", itemID))
                               : std::map<std::string, Sprite>::const_iterator();
  const Sprite sprite = emojiData && found != emojiData->emoteDict.end() ? found->second : nullptr;
  buttonList.at(id)->SetItemSprite(sprite ? itemID : -1, sprite);
}

void InventoryEmoteController::SetItem(int id, Ref<InventoryPieceCell> cell) {
  if (cell) {
    currentData = cell->data();
    cell->Switch(false);
    // The caller may have passed selectedItem itself; cell is a separate copy of the Ref, so it
    // still works on the next line.
    selectedItem = nullptr;
    buttonList.at(id)->SetItemSprite(cell->data().itemID, cell->ShownSprite());
  } else {
    currentData.reset();
    buttonList.at(id)->SetItemSprite(-1, nullptr);
  }
  SetChangeIcons(false);
}

// Keeps slot order and gives -1 for an empty slot, so the length equals the number of slots.
std::vector<int> InventoryEmoteController::GetEmojiSettingList() const {
  std::vector<int> ids;
  ids.reserve(buttonList.size());
  for (const Ref<EmojiPanelIcon>& icon : buttonList) ids.push_back(icon->itemID);
  return ids;
}

bool InventoryEmoteController::IsDataChanged(const std::optional<std::vector<int>>& original) const {
  // A missing original counts as changed; otherwise length, order and ids must all match.
  return !original || *original != GetEmojiSettingList();
}

void InventoryEmoteController::SetChangeIcons(bool isShow) {
  for (const Ref<EmojiPanelIcon>& icon : buttonList) icon->SetChangeIcon(isShow);
}

}  // namespace gemward
