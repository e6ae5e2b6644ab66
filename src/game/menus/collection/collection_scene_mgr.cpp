#include "game/menus/collection/collection_scene_mgr.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/preferences.h"
#include "engine/motion/animator.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/pointer.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/collection/card_collection.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/collection/champion_selection.h"
#include "game/menus/collection/deck_building.h"
#include "game/menus/collection/deck_buttons.h"
#include "game/menus/collection/filter_panel.h"
#include "game/menus/collection/grid_card.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/menus/tutorial/tutorial_panel.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

// The stored name of the flag. Under another name the help would show once more on devices where
// it has been read.
constexpr char kReadTutorialKey[] = "HaveReadCollectionTutorial";
// These must match the state names in the animator. A renamed state would no longer hold back
// input while its clip plays.
constexpr std::string_view kChampionTransitions[] = {
    "CollectionChampOffToOnAnim", "CollectionChampOnToOffAnim", "CollectionChampStoryOffToOnAnim",
    "CollectionChampStoryOnToOffAnim"};

// A node counts as shown when it and all its parents are active, and a null reference counts as
// hidden.
bool Shows(const Ref<Node>& node) { return node && node->activeInHierarchy(); }

template <class T>
bool Shows(const Ref<T>& component) {
  return component && component->node().activeInHierarchy();
}

}  // namespace

REGISTER_TYPE(CollectionSceneMgr);

void CollectionSceneMgr::Describe(Binder& binder) {
  FIELDS(topCanvas_, deckAreaPanel_, cardPanel_, cardCollection_, champSelect_, collectionAnimator_,
         deckBuildingPanel_, deckBuilding_, filterPanel_, natureButtons_, cardSlot_, filterButtonTickImage_,
         filterDeckStatus_, collectionFilterAnim_, followCard_, cardInfoPopup_, deckSettingMenu_,
         tutorialPanel_, bgImage_, libraryButtonImage_, libraryButtonOffSprite_, libraryButtonOnSprite_,
         dialogue_, confirmBackDialogue_, connectionFailDialogue_);
  OPTIONAL_FIELDS(tapTimeThreshold_, dragThreshold_, selectedCardInDeckDragThreshold_);
  METHOD(BackButtonOnClick);
  METHOD(FilterButtonOnClick);
  METHOD(LibraryButtonOnClick);
  METHOD(OnConfirmExitDeckBuildingClicked);
  METHOD(ResetAndHideLibraryButton);
  METHOD(ShowLibraryButton);
}

void CollectionSceneMgr::Awake() {
  // The scene loader polls this condition, which LoadBackground fulfils.
  SceneLoader::WaitForSceneAssets(this, [this] { return isSceneAssetReady_; });
  // Drops an earlier registration of this object first, so the handler is not added twice.
  SceneLoader::instance->OnMultiLoginCheckedOnLoad.RemoveOwner(this);
  SceneLoader::instance->OnMultiLoginCheckedOnLoad.Add(this, [this](bool found) {
    // InputIsCovered reads this flag, so from here on presses on the grid and the deck list are
    // ignored.
    if (found) isCardInputBlocked_ = true;
  });
  cardInfoPopup_->onCraftConfirmed = [this](CardDataPtr card) { CraftCard(std::move(card)); };
  // The deck's rows take the pointer again however the card was closed.
  cardInfoPopup_->onHidden = [this] { deckBuilding_->ChangeCardInDeckColliderStatus(true); };
}

void CollectionSceneMgr::OnEnable() {
  GameSparksManager::OnMultiLoginDetected->Add(this, [this] {
    isCardInputBlocked_ = true;
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::MultiLogin);
  });
}

// Pairs with OnEnable. Without it, enabling the object again would add a second handler and the
// event would still reach a disabled one.
void CollectionSceneMgr::OnDisable() { GameSparksManager::OnMultiLoginDetected->RemoveOwner(this); }

void CollectionSceneMgr::OnDestroy() {
  // A duplicate that destroyed itself in Start also comes through here and must not clear the
  // pointer to the manager that stays.
  if (instance.get() == this) instance = nullptr;
}

void CollectionSceneMgr::Start() {
  // A second manager removes itself before it touches any shared state or starts the background
  // load.
  if (instance && instance.get() != this) {
    node().Destroy();
    return;
  }
  instance = this;
  SetCollectionState(CollectionState::Collection);
  followCardStartPos_ = followCard_->node().localPosition();
  // The help shows once on each device, and counts as read at once.
  Preferences& preferences = Preferences::Get();
  if (preferences.GetInt(kReadTutorialKey, 0) == 0) {
    tutorialPanel_->Show();
    preferences.SetInt(kReadTutorialKey, 1);
  }
  StartRoutine(LoadBackground());
}

// The ready flag is set even if no sprite came back, in which case the image stays as it was.
// Otherwise a failed load would keep the scene loader waiting.
Routine CollectionSceneMgr::LoadBackground() {
  const auto loaded = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>("UI_BG_map", "loading_scene");
  co_await loaded;
  if (const Sprite sprite = loaded.asset()) {
    bgImage_->sprite = sprite;
    bgImage_->SetEnabled(true);
  }
  isSceneAssetReady_ = true;
}

// Changes the manager's state and the buttons' copy of it together, so that a press on a nature is
// handled for the right mode.
void CollectionSceneMgr::SetCollectionState(CollectionState state) {
  collectionState_ = state;
  natureButtons_->SetAllButtonsState(state);
}

// ---- Deck editing ----

void CollectionSceneMgr::EnterDeckBuilding() {
  // The common start for new and stored decks. Filters are cleared without a refill because the
  // panel is reset right after and the caller then sets it up with its own source.
  deckAreaPanel_->SetActive(false);
  deckBuildingPanel_->SetActive(true);
  cardSlot_->SetActive(true);
  filterPanel_->ClearAllFiltersWithoutResetPanel();
  cardPanel_->ResetPanel();
}

void CollectionSceneMgr::NewDeck(ChampionDataPtr champData) {
  EnterDeckBuilding();
  deckBuilding_->ResetDeck();
  deckBuilding_->NewDeck(champData);
  // With no stored record, the back button treats this as an ordinary deck and asks before
  // leaving. The null button means RemoveDeck has no button to take away.
  myDeckInfo_ = nullptr;
  loadedDeckButton_ = nullptr;
  UpdateCardPanel(*champData);
  ResetLibraryButton();
  SetCollectionState(CollectionState::DeckBuilding);
  champSelect_->Hide();
}

// The edited copy is the editor's own; the stored record changes only when a save has been confirmed. A deck
// whose champion is gone opens with the owned cards of every nature.
void CollectionSceneMgr::LoadDeck(Ref<DeckButton> sender, const std::string& deckId) {
  // Kept so that RemoveDeck can remove the button of the deck being edited.
  loadedDeckButton_ = sender;
  EnterDeckBuilding();
  const ChampionDataPtr champion =
      ChampDataManager::instance->GetChampionDataById(deckBuilding_->GetChampIdByDeckId(deckId));
  if (champion) {
    UpdateCardPanel(*champion);
  } else {
    cardPanel_->SetupPanel(cardCollection_->ownedCardDataDict(), nullptr, 0, CardData::Nature::Count, "");
  }
  ResetLibraryButton();
  // The editor is emptied before the stored deck goes in, or cards from an earlier session could
  // mix with it. The natures are then updated from the loaded deck, and the forced press comes
  // last.
  deckBuilding_->ResetDeck();
  myDeckInfo_ = deckBuilding_->LoadDeck(deckId);
  SetCollectionState(CollectionState::DeckBuilding);
  deckBuilding_->UpdateDeckNature();
  cardPanel_->LoadDeckForcePressButton();
}

// Builds the grid's source from the owned cards of the natures the champion can use. A nature
// without owned cards gets no entry, and ids without card data are left out.
void CollectionSceneMgr::UpdateCardPanel(const ChampionData& champData) {
  CardSourceMap source;
  for (const CardData::Nature nature : champData.natureCanUse) {
    const GameSaveManager::CardCounts owned = GameSaveManager::instance->GetOwnedCardDictByNature(nature);
    if (owned.empty()) continue;
    std::vector<CardDataPtr>& cards = source[nature];
    for (const auto& [id, count] : owned)
      if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(id)) cards.push_back(card);
  }
  cardPanel_->SetupPanel(source, &champData.mainNature, champData.noOfNature, CardData::Nature::Count, "");
}

void CollectionSceneMgr::DeckBuildCompleted(bool isNewDeckAdded) {
  // The new button has to exist before UpdateDeckButtons runs below, so that it is refreshed with
  // the others.
  if (isNewDeckAdded) cardCollection_->AddDeckButton();
  deckAreaPanel_->SetActive(true);
  cardSlot_->SetActive(true);
  deckBuildingPanel_->SetActive(false);
  cardCollection_->UpdateDeckButtons();
  cardCollection_->RefreshCardPanel(CardData::Nature::Count, "");
  deckBuilding_->DestroyCardInDeckPrefab();
  deckBuilding_->DestroyColorBarPrefab();
  SetCollectionState(CollectionState::Collection);
}

// Leaves the editor without saving. It runs from the dialogue's yes and also directly for sample
// decks, hence the test before closing the dialogue. The filters are cleared before the grid is
// refreshed, so the collection does not come back filtered.
void CollectionSceneMgr::OnConfirmExitDeckBuildingClicked() {
  if (Shows(confirmBackDialogue_)) confirmBackDialogue_->CloseMenu();
  deckBuilding_->ChangeCardInDeckColliderStatus(false);
  deckAreaPanel_->SetActive(true);
  cardSlot_->SetActive(true);
  deckBuildingPanel_->SetActive(false);
  cardCollection_->UpdateDeckButtons();
  filterPanel_->ClearAllFiltersWithoutResetPanel();
  filterDeckStatus_->SetActive(false);
  cardCollection_->RefreshCardPanel(CardData::Nature::Count, "");
  deckBuilding_->DestroyCardInDeckPrefab();
  deckBuilding_->DestroyColorBarPrefab();
  collectionState_ = CollectionState::Collection;
  natureButtons_->SetAllButtonsState(collectionState_);
}

void CollectionSceneMgr::RemoveDeck(const std::string& deckId) {
  // A deck that was never loaded from a button has none here. The reference is cleared so that a
  // later call does not remove the same button twice.
  if (loadedDeckButton_) loadedDeckButton_->RemoveThis();
  loadedDeckButton_ = nullptr;
  GameSaveManager::instance->RemoveFromDeckInfoList(deckId);
  cardCollection_->UpdateDeckButtons();
}

void CollectionSceneMgr::OnConfirmWithFailed(const std::string& warning) {
  dialogue_->SetContent(warning);
  dialogue_->OpenMenu();
}

void CollectionSceneMgr::ToggleLoadingLayer(bool isShow) {
  isShow ? PopupManager::instance->ShowLoading() : PopupManager::instance->DismissLoading();
}

void CollectionSceneMgr::ShowConnectionFailDialogue() { connectionFailDialogue_->OpenMenu(); }

// ---- Buttons ----

bool CollectionSceneMgr::IsInChampionTransition() const {
  // Both the back button and Update do nothing while one of these states plays, so panels cannot
  // change halfway through a transition.
  return std::ranges::any_of(
      kChampionTransitions, [this](std::string_view state) { return collectionAnimator_->IsInState(state); });
}

void CollectionSceneMgr::BackButtonOnClick() {
  PlayUiSound("cornerBtn");
  if (IsInChampionTransition()) return;
  // Each press closes one layer, the topmost first: keyword menu, keyword panel, then the card
  // itself. Filter, skill and story follow, and the deck or scene is left when none of these is
  // open.
  if (cardInfoPopup_->isShowing()) {
    if (Shows(cardInfoPopup_->skillKeywordPopUpMenu)) {
      cardInfoPopup_->skillKeywordPopUpMenu->CloseMenu();
    } else if (cardInfoPopup_->skillKeywordPanelIsOn()) {
      cardInfoPopup_->HideSkillKeywordPanel();
    } else {
      cardInfoPopup_->OnBackButtonClick();
      // The popup may still be showing after its own back step. The deck's rows get the pointer
      // back once it has really closed.
      if (!cardInfoPopup_->isShowing()) deckBuilding_->ChangeCardInDeckColliderStatus(true);
    }
    return;
  }
  // The tick image doubles as the sign that the filter is open. The race panel lies within it and
  // closes first.
  if (Shows(filterButtonTickImage_)) {
    filterPanel_->raceFilterPanelIsOn() ? filterPanel_->HideRaceFilterPanel() : FilterButtonOnClick();
    return;
  }
  if (champSelect_->championSkillPopUpIsOn()) return champSelect_->SetSkillInfoPopUp(false);
  if (champSelect_->isStoryShown()) return champSelect_->CloseStory();
  switch (collectionState_) {
    case CollectionState::DeckBuilding:
      // Sample decks cannot be changed by dragging, so there is nothing to confirm.
      if (myDeckInfo_ && myDeckInfo_->isSampleDeck) return OnConfirmExitDeckBuildingClicked();
      confirmBackDialogue_->SetYesButtonAction([this] { OnConfirmExitDeckBuildingClicked(); });
      confirmBackDialogue_->OpenMenu();
      return;
    case CollectionState::SelectChampion:
      // Ignored while the champion is still changing, as confirming is.
      if (champSelect_->GetScrollViewIsUpdating()) return;
      deckAreaPanel_->SetActive(true);
      cardSlot_->SetActive(true);
      cardCollection_->UpdateDeckButtons();
      SetCollectionState(CollectionState::Collection);
      champSelect_->Hide();
      return;
    default: return LeaveScene();
  }
}

void CollectionSceneMgr::LeaveScene() {
  SceneLoader& loader = *SceneLoader::instance;
  const SceneChange change{.loadingMode = LoadingMode::Charging};
  // Returning hands the preferences to the former scene as an object of their own. Without a scene
  // to return to, the main scene opens.
  if (loader.backToLastScene) {
    SceneChange back = change;
    back.userPrefs = JsonObject(loader.GetUserPrefs().json().as_object());
    const std::string last = loader.lastSceneName;  // a copy: the change overwrites the loader's own
    loader.LoadScene(last, back);
  } else {
    loader.LoadScene(kMainScene, change);
  }
}

void CollectionSceneMgr::FilterButtonOnClick() {
  PlayUiSound("press");
  const bool editing = collectionState_ == CollectionState::DeckBuilding;
  filterDeckStatus_->SetActive(editing);
  if (editing) cardPanel_->SetUpDeckStatus();
  // The tick's own active flag holds the open state, so it is read before it is flipped at the
  // end. If it was off, the direction is 1, the opening clip plays and the tick goes on. If it was
  // on, the direction is -1 with the closing clip.
  const bool open = filterButtonTickImage_->activeSelf();
  collectionFilterAnim_->SetFloat("direction", open ? -1.f : 1.f);
  collectionFilterAnim_->Play(open ? "CollectionFilterClose" : "CollectionFilterAnim", 0);
  filterButtonTickImage_->SetActive(!open);
}

void CollectionSceneMgr::LibraryButtonOnClick() {
  PlayUiSound("press");
  // Read before the filters are cleared and the panel reset, so the grid can return to the nature
  // the player was looking at.
  const CardData::Nature nature = cardPanel_->GetCurrentNature();
  filterPanel_->ClearAllFiltersWithoutResetPanel();
  const bool on = cardPanel_->ToggleLibraryState();
  const bool editing = collectionState_ == CollectionState::DeckBuilding;
  if (on) {
    libraryButtonImage_->sprite = libraryButtonOnSprite_;
    const CardSourceMap& all = CardDataManager::instance->GetAllCollectableCardData();
    // During editing the variants for deck building are used, which take no champion arguments.
    // The ordinary setup would be given null and 0, as in the branch below.
    if (editing) {
      cardPanel_->ResetPanelWhenDeckBuildingWithFiltering();
      cardPanel_->SetupPanelWhenDeckBuildingWithFiltering(all, nature);
    } else {
      cardPanel_->ResetPanel();
      cardPanel_->SetupPanel(all, nullptr, 0, nature, "");
    }
  } else {
    libraryButtonImage_->sprite = libraryButtonOffSprite_;
    editing ? cardCollection_->RefreshCardPanelWhenDeckBuilding(nature)
            : cardCollection_->RefreshCardPanel(nature, "");
  }
}

void CollectionSceneMgr::ResetLibraryButton() {
  // Toggles when the library is on, so the result is off either way. The grid is not refilled
  // here.
  if (cardPanel_->GetLibraryState()) cardPanel_->ToggleLibraryState();
  libraryButtonImage_->sprite = libraryButtonOffSprite_;
}

void CollectionSceneMgr::ResetAndHideLibraryButton() {
  ResetLibraryButton();
  libraryButtonImage_->node().SetActive(false);
}

void CollectionSceneMgr::ShowLibraryButton() {
  libraryButtonImage_->sprite = libraryButtonOffSprite_;
  libraryButtonImage_->node().SetActive(true);
}

// ---- Crafting ----

// The loading layer holds every input from the yes to the reply, so a second yes cannot pay twice.
void CollectionSceneMgr::CraftCard(CardDataPtr card) {
  // A second call before the first craft has finished is dropped, so one craft is under way at a
  // time.
  if (isCraftPending_) return;
  isCraftPending_ = true;
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->CraftCardByDust(card->cardId, static_cast<int>(card->rarity),
                                               {this, &CollectionSceneMgr::OnCraftCardByDustFinished});
}

void CollectionSceneMgr::OnCraftCardByDustFinished(bool result, JsonView response) {
  PopupManager::instance->DismissLoading();
  if (!result) {
    // On failure no gift popup follows to clear the flag, so it is cleared here and the player can
    // try again.
    isCraftPending_ = false;
    const std::string message = GameSparksManager::GetResultMessage(response);
    if (!message.empty()) PopupManager::instance->ShowNotice(message);
    return;
  }
  if (App::Get().options().develop) LogInfo("OnCraftCardByDustFinished {}", ToText(response.json()));
  PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  const int addedDust = response["addedDust"].Int(0);
  const std::string cardId = response["cardId"].String();
  // A reply without a total leaves the player's dust as it was.
  profile.SetPlayerDust(response["updatedDust"].Int(profile.GetPlayerDust()));
  RewardData reward;
  // A nonzero amount means the reply brought dust, and no card is added. With addedDust 50 the
  // popup shows 50 dust; with 0 or no value the crafted card is added and shown.
  if (addedDust != 0) {
    reward.itemType = ItemType::Dust;
    reward.quantity = addedDust;
    GiftReceivePopup::Create(topCanvas_)->Setup(reward, WhileAlive(this, [this] {
                                                  isCraftPending_ = false;
                                                }));
  } else {
    // Counted as owned before the popup appears. The callback's UpdateCardDicts then rebuilds the
    // lists with the card in them, so the jump can find it, and the locks are checked on the page
    // it leads to.
    GameSaveManager::instance->AddOwnCard(cardId, 1);
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
    reward.itemType = ItemType::Card;
    reward.itemID = card ? static_cast<int>(card->rarity) : 0;
    reward.itemInfo = cardId;
    reward.quantity = 1;
    GiftReceivePopup::Create(topCanvas_)->Setup(reward, WhileAlive(this, [this, cardId] {
                                                  isCraftPending_ = false;
                                                  cardCollection_->UpdateCardDicts();
                                                  cardPanel_->JumpToCard(cardId);
                                                  cardPanel_->CheckAllCardsShouldLock();
                                                }));
  }
  if (cardInfoPopup_->skillKeywordPanelIsOn()) cardInfoPopup_->HideSkillKeywordPanel();
  cardInfoPopup_->Hide();
  if (collectionState_ == CollectionState::DeckBuilding) deckBuilding_->ChangeCardInDeckColliderStatus(true);
}

// ---- The pointer on the grid and the deck list ----

bool CollectionSceneMgr::InputIsCovered() const {
  // Any one of these holds back new presses. It is asked at the press alone, so a drag already
  // under way still ends properly.
  return cardInfoPopup_->isShowing() || Shows(deckSettingMenu_) || Shows(dialogue_) ||
         Shows(confirmBackDialogue_) || Shows(tutorialPanel_) || PopupManager::instance->isLoadingShowing() ||
         Shows(connectionFailDialogue_) || isCardInputBlocked_ || isCraftPending_;
}

Vec2 CollectionSceneMgr::PointerInFollowSpace() const {
  return Canvas::ScreenToLocal(*followCard_->node().parent(), Input::Get().pointer());
}

void CollectionSceneMgr::Update() {
  if (IsInChampionTransition()) return;
  const Input& input = Input::Get();
  if (isMouseLeftPress_) {
    const Vec2 pointer = input.pointer();
    // The distance is measured from the last accepted position, so slow movement adds up. With a
    // threshold of 10 and steps of 4 pixels, the third step reaches 12 and counts as a drag.
    // Outside deck editing nothing can be dragged.
    if (collectionState_ == CollectionState::DeckBuilding &&
        glm::length(pointer - prevTouchPos_) > dragThreshold_) {
      OnDrag(PointerInFollowSpace());
      prevTouchPos_ = pointer;
    }
    if (input.released()) {
      OnRelease();
      isMouseLeftPress_ = false;
    }
  } else if (input.pressed()) {
    // Set even when the press hits nothing. OnRelease then finds no selected object and returns.
    isMouseLeftPress_ = true;
    OnPress();
    prevTouchPos_ = input.pointer();
  }
}

void CollectionSceneMgr::OnPress() {
  if (InputIsCovered()) return;
  const Ref<Node> hit = Pointer::NodeAt(Input::Get().pointer());
  if (!hit) return;
  // The pointer may hit a child such as an image, so the card or row is looked up among the
  // parents.
  const Ref<CardInCollection> card = hit->GetInParents<CardInCollection>();
  const Ref<CardInDeck> row = hit->GetInParents<CardInDeck>();
  if (card && card != followCard_ && !card->IsEmpty()) {
    selectedCardInCollection_ = card;
    selectedCardInDeck_ = nullptr;
    selectedObj_ = card->node();
  } else if (row) {
    selectedCardInCollection_ = nullptr;
    selectedCardInDeck_ = row;
    selectedObj_ = row->node();
    selectedCardInDeckStartPos_ =
        Canvas::ScreenToLocal(*followCard_->node().parent(), Canvas::LocalToScreen(row->node()));
  } else {
    return;
  }
  // The scale is remembered rather than divided by 0.95 later, so repeated presses leave no
  // rounding error behind.
  selectedObjStartScale_ = selectedObj_->localScale;
  selectedObj_->localScale = selectedObjStartScale_ * 0.95f;
  tapStartTime_ = Clock::Get().time();
  tapStartFrame_ = Clock::Get().frame();
}

bool CollectionSceneMgr::IsTap() const {
  // A release in the frame after the press is a tap, however long a slow machine took to draw that frame.
  const Clock& clock = Clock::Get();
  // Pressed in frame 100 and released in frame 101 is a tap whatever the time. From two frames on,
  // the time threshold decides.
  return clock.frame() - tapStartFrame_ <= 1 || clock.time() - tapStartTime_ <= tapTimeThreshold_;
}

void CollectionSceneMgr::OnDrag(Vec2 point) {
  if (myDeckInfo_ && myDeckInfo_->isSampleDeck) return;
  if (isCardFollowing_ || !selectedObj_) return;
  if (selectedCardInCollection_) {
    // A locked card stays selected, so a quick release can still open its popup.
    if (selectedCardInCollection_->GetIsLocked()) return;
    PlayUiSound("collectionDragCard");
    selectedObj_->localScale = selectedObjStartScale_;
    followCard_->InitCard(selectedCardInCollection_->myCardData(), false, true, 0);
    followCard_->PrepareToFollowInputPos(Vec3(point, 0));
  } else if (selectedCardInDeck_) {
    // A row has to be pulled left by more than the threshold. With a start at x 300 and a
    // threshold of 50, a pointer at 260 does nothing and one at 240 lifts the card. Up and down
    // movement does not count, which leaves it to the list's scrolling.
    if (selectedCardInDeckStartPos_.x - point.x <= selectedCardInDeckDragThreshold_) return;
    PlayUiSound("collectionAddCard");
    selectedObj_->localScale = selectedObjStartScale_;
    followCard_->InitCard(selectedCardInDeck_->GetCardData(), false, true, 0);
    followCard_->PrepareToFollowInputPos(Vec3(selectedCardInDeckStartPos_, 0));
    // The list must not scroll while a card is dragged out of it. OnRelease turns the movement on
    // again.
    deckBuilding_->ForceStopScrollViewMovement();
  } else {
    return;
  }
  isCardFollowing_ = true;
}

void CollectionSceneMgr::OnRelease() {
  if (!selectedObj_) return;
  selectedObj_->localScale = selectedObjStartScale_;
  if (isCardFollowing_ && selectedCardInCollection_) {
    if (followCard_->GetIsInDeckArea()) {
      // The limit is tested before adding. If it were 30, a deck of 29 would take the card and a
      // deck of 30 would show the warning.
      if (deckBuilding_->GetCurrentCardsInDeck() < GameConfigData::Get().maxCardInDeck) {
        deckBuilding_->AddCardToDeck(selectedCardInCollection_->myCardData(), true);
        PlayUiSound("collectionAddCard");
      } else {
        OnConfirmWithFailed(Translate("Collection/Collection_Warning_ReachMaxCard"));
      }
    }
    followCard_->StopFollowInputPos();
    followCard_->node().SetLocalPosition(followCardStartPos_);
  } else if (isCardFollowing_ && selectedCardInDeck_) {
    // A card dropped outside the collection area stays in the deck.
    if (followCard_->GetIsInCollectionArea()) deckBuilding_->RemoveCardFromDeck(selectedCardInDeck_->cardId);
    followCard_->StopFollowInputPos();
    followCard_->node().SetLocalPosition(followCardStartPos_);
    deckBuilding_->EnableScrollViewMovement();
  }
  // A drag is never taken for a tap, however short it was.
  if (isCardFollowing_) {
    isCardFollowing_ = false;
  } else if (IsTap()) {
    const CardDataPtr card = selectedCardInCollection_ ? selectedCardInCollection_->myCardData()
                                                       : selectedCardInDeck_->GetCardData();
    if (card) {
      cardInfoPopup_->Show(card, false);
      // The rows under the popup stop taking the pointer. The popup's onHidden gives it back.
      deckBuilding_->ChangeCardInDeckColliderStatus(false);
    }
  }
  // All three are cleared together, so the next press cannot act on an object from this one.
  selectedObj_ = nullptr;
  selectedCardInCollection_ = nullptr;
  selectedCardInDeck_ = nullptr;
}

}  // namespace gemward
