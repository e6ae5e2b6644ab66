/*
 * Drives the inventory screen: copies the owned items out of the profile, opens one tab at a time
 * on the grid and hands a tapped cell to the panel of that tab. The selected ids here and the
 * emote slots are a working copy. The profile keeps its old values until SaveDataToGS succeeds,
 * and IsDataChanged compares the two to decide whether a request is needed. Start must wire the
 * grid and the emote slots before LoadBackground finishes, since that routine goes on to fill
 * both.
 */
#include "game/menus/inventory/inventory_mgr.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/inventory/inventory_panels.h"
#include "game/menus/inventory/inventory_pieces.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

// These ids follow the mapping in GetItemType, so the two must change together. Tabs 0 (cosmetics)
// and 3 (voices) have no constant and appear as plain numbers in TabButtonOnClick.
constexpr int kEmoteTab = 2;
constexpr int kItemsTab = 4;
constexpr int kIconTab = 5;
constexpr int kCardBackTab = 1;
constexpr int kHomeCharacterTab = 6;

// Hands out the live profile by reference, so a write through it changes the shared data at once.
// The save manager must already exist.
PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

}  // namespace

REGISTER_TYPE(InventoryMgr);

void InventoryMgr::Describe(Binder& binder) {
  FIELDS(bgCanvas, titleLabel, cosmaticImg, cardBackImg, emojiImg, vOImg, itemImg, iconImg, spineImg,
         inventoryPieceCanvas, emojiBar, iconBar, avatorBar, emotoSideBarController, iconSelectIcon,
         avatarIcon, overlayCanvas, backButton);
  METHOD(TabButtonOnClick);
  METHOD(BackButtonOnClick);
}

ItemType InventoryMgr::GetItemType(int tabId) {
  switch (tabId) {
    case 1: return ItemType::CardBack;
    case 2: return ItemType::Emoji;
    case 3: return ItemType::VO;
    case 4: return ItemType::Ticket;
    case 5: return ItemType::Icon;
    case 6: return ItemType::HomeSpine;
    default: return ItemType::Cosmatic;
  }
}

void InventoryMgr::Awake() {
  // A second instance removes its own node and leaves before it claims the pointer or registers a
  // wait.
  if (instance && instance.get() != this) {
    node().Destroy();
    return;
  }
  instance = this;
  SceneLoader::WaitForSceneAssets(this, [this] { return isSceneAssetReady; });
}

void InventoryMgr::OnDestroy() {
  // A duplicate destroyed in Awake must not clear the pointer of the one that stays.
  if (instance.get() == this) instance = nullptr;
}

void InventoryMgr::OnEnable() {
  // OnDisable needs the id returned here to remove this listener again.
  multiLoginListener_ = GameSparksManager::OnMultiLoginDetected->Add(this, [] {
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::MultiLogin);
  });
}

void InventoryMgr::OnDisable() { GameSparksManager::OnMultiLoginDetected->Remove(multiLoginListener_); }

void InventoryMgr::Start() {
  // Tab 0 counts as open, so the later TabButtonOnClick(kItemsTab) gets past its same-tab check.
  selectedTabId = 0;
  emojiBar->SetActive(false);
  inventoryPieceCanvas->manager = this;
  // Setup fetches the emote pictures and empties the slots, so it must come before SetupPreset,
  // which GetDataFromProfile calls.
  emotoSideBarController->Setup();
  selectedIconID = Profile().currentIconID;
  selectedHomeSpineID = Profile().currentCharacterID;
  selectedCardBackId = Profile().currentCardBackID;
  backButton->onClick.Add(this, &InventoryMgr::BackButtonOnClick);
  StartRoutine(LoadBackground());
}

Routine InventoryMgr::LoadBackground() {
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Template>(
      MainSceneMgr::MainPageBackgroundName(), "bg_asset");
  co_await load;
  if (const Template background = load.asset()) {
    Node& made = Instantiate(background, bgCanvas);
    made.SetAsFirstSibling();
    made.anchoredPosition = Vec3(0);
    made.localScale = Vec3(1);
  }
  // Stands outside the check above, so a background that did not load holds up neither the scene
  // nor the item list.
  isSceneAssetReady = true;
  GetDataFromProfile();
}

// Rebuilds itemDict from nothing, so a repeated call leaves no duplicates. A kind whose counts are
// all zero gets an empty list, which the grid treats like a missing one.
void InventoryMgr::GetDataFromProfile() {
  itemDict.clear();
  for (const auto& [type, items] : Profile().ownedItemDict) {
    std::vector<RewardData>& list = itemDict[type];
    // An item that is all spent, such as the last ticket, is owned no more.
    for (const auto& [id, count] : items)
      if (count > 0) list.push_back(RewardData{.itemType = type, .itemID = id, .quantity = count});
  }
  if (!Profile().emoteList.empty()) emotoSideBarController->SetupPreset(Profile().emoteList);
  TabButtonOnClick(kItemsTab);
}

// Keeps the handle so that the next tab change can stop a reveal that is still running.
void InventoryMgr::StartList(int tabId) {
  cacheCoroutine = StartRoutine(inventoryPieceCanvas->ChangeTab(tabId));
}

void InventoryMgr::TabButtonOnClick(int tabId) {
  if (tabId == selectedTabId) return;
  SoundManager::instance->PlaySFX("press");
  for (const Ref<Image>& image : {cosmaticImg, cardBackImg, emojiImg, vOImg, itemImg, iconImg, spineImg})
    image->color = image->color.WithAlpha(0);
  // ChangeTab spreads its reveal over several waits and reads the shared cell list after each, so
  // the old routine must stop before a new one refills that list.
  cacheCoroutine.Stop();
  selectedTabId = tabId;
  // Shows one side bar and hides the other two; nullptr hides all three.
  const auto showBar = [this](const Ref<Node>& shown) {
    for (const Ref<Node>& bar : {emojiBar, iconBar, avatorBar}) bar->SetActive(bar == shown);
  };
  switch (tabId) {
    case kEmoteTab:
      emojiImg->color = kWhite;
      showBar(emojiBar);
      if (const Ref<Animator> animator = emojiBar->Get<Animator>()) animator->Play("EmojiBarAnimation", 0);
      StartList(tabId);
      titleLabel->SetText(Translate("Item/Item_Emote_text"));
      return;
    case kIconTab:
      iconImg->color = kWhite;
      showBar(iconBar);
      StartList(tabId);
      titleLabel->SetText(Translate("Item/Item_icon_text"));
      // Shows the working choice, not the profile's, so an unsaved pick is still there when the
      // player returns to this tab.
      iconSelectIcon->SetItemSprite(ItemType::Icon, selectedIconID);
      return;
    case kCardBackTab:
    case kHomeCharacterTab: {
      // Card backs and home characters share one bar and one panel, so the panel is refilled for
      // the tab's kind at each switch.
      const bool isHome = tabId == kHomeCharacterTab;
      (isHome ? spineImg : cardBackImg)->color = kWhite;
      showBar(avatorBar);
      StartList(tabId);
      titleLabel->SetText(Translate(isHome ? "Item/Item_character_text" : "Item/Item_cardBack_text"));
      avatarIcon->SetItemSprite(isHome ? ItemType::HomeSpine : ItemType::CardBack,
                                isHome ? selectedHomeSpineID : selectedCardBackId);
      return;
    }
    // Tabs 0, 3 and 4 share one title and have no side bar.
    default:
      titleLabel->SetText(Translate("MainScene/Inventory_text"));
      if (tabId != 0 && tabId != 3 && tabId != kItemsTab) return;
      (tabId == 0 ? cosmaticImg : tabId == 3 ? vOImg : itemImg)->color = kWhite;
      showBar(nullptr);
      StartList(tabId);
  }
}

void InventoryMgr::ItemOnClick(InventoryPieceCell& cell) {
  SoundManager::instance->PlaySFX("press");
  // The cell toggles itself before it calls here, so isOn() is the state after the tap. A second
  // tap on the same cell turns it off and passes null, which takes the pick back.
  const Ref<InventoryPieceCell> picked = cell.isOn() ? Ref<InventoryPieceCell>(&cell) : nullptr;
  switch (selectedTabId) {
    case kCardBackTab:
    case kHomeCharacterTab: avatarIcon->OnItemSelect(picked); return;
    case kEmoteTab:
      emotoSideBarController->selectedItem = picked;
      emotoSideBarController->SetChangeIcons(static_cast<bool>(picked));
      return;
    case kIconTab: iconSelectIcon->OnItemSelect(picked); return;
    case kItemsTab:
      if (cell.data().itemType == ItemType::Ticket) ShowTicketQuestion(cell);
      return;
    default: return;
  }
}

void InventoryMgr::ShowTicketQuestion(InventoryPieceCell& cell) {
  // The popup can outlive the cell, which a tab change destroys, so the handlers hold a Ref and
  // test it before use.
  const Ref<InventoryPieceCell> ticket(&cell);
  const Ref<YesNoPopupMenu> question = PopupManager::instance->CreateYesNoPopup(
      overlayCanvas, Translate("Shop/GotoTicket_text"), false, {}, true, true);
  const auto decline = [question, ticket] {
    if (ticket) ticket->Switch(false);
    if (question) question->CloseMenu();
  };
  question->SetNoButtonAction(decline);
  question->SetBgAction(decline);
  question->SetClosedButtonAction(decline);
  // The item id is copied now, so a yes does not depend on the cell still existing.
  question->SetYesButtonAction([this, question, id = cell.data().itemID] {
    if (question) question->CloseMenu();
    const auto open = [id] {
      SceneLoader::instance->LoadScene(
          kShopScene, {.loadingMode = LoadingMode::Short, .loadSceneData = JsonObject{{"ticketIndex", id}}});
    };
    // Unsaved choices go first: open then runs from the success branch of the save, and a refused
    // save keeps the player here.
    if (IsDataChanged()) {
      SaveDataToGS(open);
    } else {
      open();
    }
  });
  question->OpenMenu();
}

// Changes the working copy alone; other item types are ignored.
void InventoryMgr::SetSelectedItem(ItemType itemType, int itemID) {
  if (itemType == ItemType::CardBack) selectedCardBackId = itemID;
  if (itemType == ItemType::HomeSpine) selectedHomeSpineID = itemID;
  if (itemType == ItemType::Icon) selectedIconID = itemID;
}

bool InventoryMgr::IsDataChanged() const {
  const PlayerProfile& profile = Profile();
  // Emotes are compared slot by slot, so swapping two different ones counts as a change.
  return selectedIconID != profile.currentIconID || selectedHomeSpineID != profile.currentCharacterID ||
         selectedCardBackId != profile.currentCardBackID ||
         emotoSideBarController->IsDataChanged(profile.emoteList);
}

void InventoryMgr::BackButtonOnClick() {
  const auto leave = [] {
    SceneLoader::instance->LoadScene(kMainScene, {.loadingMode = LoadingMode::Charging});
  };
  // The scene change is handed over as the callback and waits for a successful save; with nothing
  // to save it runs at once.
  if (IsDataChanged()) return SaveDataToGS(leave);
  leave();
}

// One request at a time; the screen stays, with the choice, when it is refused.
void InventoryMgr::SaveDataToGS(Action callback) {
  // A call made during a save is dropped together with its callback.
  if (!GameSparksManager::instance || isSaving_) return;
  isSaving_ = true;
  PopupManager::instance->ShowLoading();
  // This one copy is both sent and, on success, stored in the profile, so slots edited during the
  // wait do not slip in. Empty slots travel as -1.
  const std::vector<int> emotes = emotoSideBarController->GetEmojiSettingList();
  GameSparksManager::instance->SetSelectedInventoryItem(
      selectedIconID, selectedHomeSpineID, emotes, selectedCardBackId,
      {this, [this, emotes, callback = std::move(callback)](bool success, JsonView data) {
         // Cleared before the outcome is checked, so the player can try again after a refusal.
         isSaving_ = false;
         if (!success) {
           const Ref<ConfirmPopupMenu> notice = PopupManager::instance->CreateConfirmPopup(
               overlayCanvas,
               GameSparksManager::GetResultMessage(data, Translate("Menu/ConfirmNetwork_Text")), false, {},
               true, true);
           notice->OpenMenu();
           PopupManager::instance->DismissLoading();
           return;
         }
         // The profile takes over the choices before the callback runs, so the next scene starts
         // from the new values.
         PlayerProfile& profile = Profile();
         profile.currentIconID = selectedIconID;
         profile.currentCharacterID = selectedHomeSpineID;
         profile.currentCardBackID = selectedCardBackId;
         profile.emoteList = emotes;
         if (callback) callback();
       }});
}

}  // namespace gemward
