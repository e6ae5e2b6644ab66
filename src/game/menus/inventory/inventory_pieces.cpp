/*
 * Fills the inventory grid and reveals it cell by cell. ChangeTab destroys the old cells, copies
 * and sorts the tab's items, creates every new cell invisible, and then starts the fades one
 * diagonal at a time. A tap first toggles the cell, then goes through the canvas to
 * InventoryMgr::ItemOnClick, and last switches the other cells off, so at most one stays on. The
 * canvas needs its manager set before ChangeTab runs.
 */
#include "game/menus/inventory/inventory_pieces.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/menus/inventory/inventory_mgr.h"
#include "game/ui/items/item_icon.h"

namespace gemward {
namespace {

constexpr Vec3 kContentHome{28, 0, 0};

Sprite IconSprite(int id) {
  const BundleResourcesManager* resources = BundleResourcesManager::instance.get();
  return resources && resources->profileIconData ? resources->profileIconData->IconOf(id) : nullptr;
}

}  // namespace

// Looks up a key such as emote_7 for id 7. A missing manager, list or entry gives nullptr.
Sprite EmoteSprite(int id) {
  const BundleResourcesManager* resources = BundleResourcesManager::instance.get();
  if (!resources || !resources->emoteListData) return nullptr;
  const auto& emotes = resources->emoteListData->emoteDict;
  const auto found = emotes.find(fmt::format("emote_{}", id));
  return found == emotes.end() ? nullptr : found->second;
}

REGISTER_TYPE(InventoryPieceCell);
REGISTER_TYPE(InventoryPieceCanvas);

void InventoryPieceCell::Describe(Binder& binder) {
  FIELDS(onSprite, offSprite, bg, itemImage, roundedItem, roundedItemImage, spineItem, spineItemImage,
         canvasGroup, nameBg, itemNameTMPro, itemCountTMPro, clickButton);
}

// UIActive uses this to keep the name hidden on the kinds listed here, although Setup still fills
// in the text.
bool InventoryPieceCell::HasNameLine() const {
  switch (data_.itemType) {
    case ItemType::CardBack:
    case ItemType::Emoji:
    case ItemType::Icon:
    case ItemType::HomeSpine: return false;
    default: return true;
  }
}

void InventoryPieceCell::Setup(const RewardData& data, std::function<void(InventoryPieceCell&)> onClick,
                               bool shouldSwitchOffByOthers) {
  data_ = data;
  shouldSwitchOffByOthers_ = shouldSwitchOffByOthers;
  const int id = data.itemID;
  // Exactly one of the three picture holders is active: rounded for icons, spine for home
  // characters, plain for the rest. ShownSprite must follow the same split.
  roundedItem->SetActive(data.itemType == ItemType::Icon);
  spineItem->SetActive(data.itemType == ItemType::HomeSpine);
  itemImage->node().SetActive(data.itemType != ItemType::Icon && data.itemType != ItemType::HomeSpine);
  std::string name;
  switch (data.itemType) {
    case ItemType::Ticket:
      itemImage->sprite = ItemIcon::GetItemSprite(ItemType::Ticket, id);
      name = Translate(fmt::format("Item/Ticket{}_name_text", id));
      break;
    case ItemType::Cosmatic: name = "Cosmatic"; break;
    case ItemType::CardBack:
      itemImage->sprite = ItemIcon::GetItemSprite(ItemType::CardBack, id);
      name = Translate("Item/Item_cardBack_text");
      break;
    case ItemType::Emoji:
      // An emote without a picture leaves the image as it was; icons and home characters below do
      // the same.
      if (const Sprite sprite = EmoteSprite(id)) itemImage->sprite = sprite;
      name = Translate("Item/Item_Emote_text");
      break;
    case ItemType::VO: name = "VO"; break;
    case ItemType::Icon:
      if (const Sprite sprite = IconSprite(id)) roundedItemImage->sprite = sprite;
      name = Translate("Item/Item_icon_text");
      break;
    case ItemType::HomeSpine:
      if (const Sprite sprite = IconSprite(id)) spineItemImage->sprite = sprite;
      name = Translate("Item/Item_character_text");
      break;
    default: break;
  }
  itemNameTMPro->SetText(name);
  // Icons and home characters read 1 whatever the quantity is.
  const bool isSingle = data.itemType == ItemType::Icon || data.itemType == ItemType::HomeSpine;
  itemCountTMPro->SetText(isSingle ? "1" : std::to_string(data.quantity));
  if (onClick) {
    onClick_ = std::move(onClick);
    // Drops the handler of an earlier Setup, so one tap does not toggle the cell twice.
    clickButton->onClick.Clear();
    clickButton->onClick.Add(this, [this] {
      // With the flag set, a tap on a cell that is on does nothing, and only a call to Switch
      // turns it off. Without it, each tap toggles. Either way the state changes before onClick_
      // runs, so the receiver can rely on isOn().
      if (shouldSwitchOffByOthers_) {
        if (isOn_) return;
        Switch(true);
      } else {
        Switch(!isOn_);
      }
      onClick_(*this);
    });
  }
  Switch(false);
}

// Sets state and background without calling onClick_, so panels and the canvas can turn a cell off
// with no further effects. An unset sprite leaves the old background.
void InventoryPieceCell::Switch(bool toOn) {
  isOn_ = toOn;
  if (const Sprite& sprite = toOn ? onSprite : offSprite) bg->sprite = sprite;
}

void InventoryPieceCell::UIActive(bool isActive) {
  bg->SetEnabled(isActive);
  nameBg->SetActive(isActive && HasNameLine());
  // Only tickets show their count.
  itemCountTMPro->node().SetActive(isActive && data_.itemType == ItemType::Ticket);
}

Sprite InventoryPieceCell::ShownSprite() const {
  if (data_.itemType == ItemType::Icon) return roundedItemImage->sprite;
  if (data_.itemType == ItemType::HomeSpine) return spineItemImage->sprite;
  return itemImage->sprite;
}

void InventoryPieceCanvas::Describe(Binder& binder) {
  FIELDS(inventoryPieceCell, scrollView, content, emptyText);
  OPTIONAL_FIELDS(fadeSpeed, waitTime);
}

// Forgets the cells without destroying them, so ChangeTab must destroy their nodes first or they
// would stay under content.
void InventoryPieceCanvas::ResetValue() {
  scrollView->SetValue(1);
  inventoryPieceCount = 0;
  content->anchoredPosition = kContentHome;
  inventoryPieceCellDataList.clear();
  inventoryPieceCellList.clear();
}

Routine InventoryPieceCanvas::ChangeTab(int newTabId) {
  for (const Ref<InventoryPieceCell>& cell : inventoryPieceCellList)
    if (cell) cell->node().Destroy();
  ResetValue();

  const auto& items = manager->itemDict;
  // A kind the player has never owned has no entry; the list then stays empty and emptyText
  // appears.
  if (const auto found = items.find(InventoryMgr::GetItemType(newTabId)); found != items.end()) {
    inventoryPieceCellDataList = found->second;
    // Sorts the canvas's own copy, so the order in itemDict does not change.
    std::ranges::stable_sort(inventoryPieceCellDataList, {}, &RewardData::itemID);
  }
  for (const RewardData& item : inventoryPieceCellDataList) {
    Node& made = Instantiate(inventoryPieceCell, content);
    const Ref<InventoryPieceCell> cell = made.Get<InventoryPieceCell>();
    ++inventoryPieceCount;
    cell->Setup(
        item,
        [this](InventoryPieceCell& tapped) {
          // The manager hears of the tap before the other cells go off. If the tap turned this
          // cell off, none is left on.
          manager->ItemOnClick(tapped);
          for (const Ref<InventoryPieceCell>& other : inventoryPieceCellList)
            if (other && other.get() != &tapped) other->Switch(false);
        },
        false);
    cell->canvasGroup->alpha = 0;
    cell->UIActive(false);
    inventoryPieceCellList.push_back(cell);
  }
  emptyText->SetActive(inventoryPieceCount == 0);

  // Rounds up to whole rows: 13 items give (13 + 5) / 6 = 3.
  const int rows = (inventoryPieceCount + kColumns - 1) / kColumns;
  // Each step is one diagonal, where row + column == step. With 3 rows the steps run from 0 to 7,
  // and step 7 reaches row 2, column 5.
  for (int step = 0; step <= rows + kColumns - 2; ++step) {
    for (int row = 0; row <= step && row < rows; ++row) {
      const int column = step - row;
      const int index = row * kColumns + column;
      // Skips places beyond the sixth column or past the last item. With 13 items, row 2, column 1
      // is index 13 and is left out.
      if (column >= kColumns || index >= inventoryPieceCount) continue;
      const Ref<InventoryPieceCell>& cell = inventoryPieceCellList[index];
      cell->UIActive(true);
      // Each fade runs as its own routine, so the next diagonal starts after waitTime even if this
      // one is still fading.
      StartRoutine(FadeIn(cell));
    }
    co_await Seconds(waitTime);
  }
}

Routine InventoryPieceCanvas::FadeIn(Ref<InventoryPieceCell> cell) {
  cell->canvasGroup->alpha = 0;
  // A tab change can destroy the cell between two frames, so it is tested again before each step.
  while (cell && cell->canvasGroup->alpha < 1) {
    // The cap makes alpha end at exactly 1, which also ends the loop. At a fadeSpeed of 4 this
    // takes about a quarter of a second.
    cell->canvasGroup->alpha = std::min(1.f, cell->canvasGroup->alpha + fadeSpeed * DeltaTime());
    co_await NextFrame();
  }
}

}  // namespace gemward
