#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/champions/champion_data.h"
#include "game/data/decks/deck_info.h"
#include "game/menus/collection/card_panel.h"

namespace gemward {

class Animator;
class CardCollection;
class CardInCollection;
class CardInDeck;
class CardInfoPopup;
class ChampionSelection;
class ConfirmPopupMenu;
class DeckBuilding;
namespace collection {
class DeckButton;
}
using collection::DeckButton;
class DeckSettingsMenu;
class FilterPanel;
class Image;
class TutorialPanel;
class YesNoPopupMenu;

inline constexpr char kCollectionScene[] = "CollectionScene";

// The collection: browsing the cards, reading and crafting them, choosing a champion and editing decks. It
// turns the pointer into presses, taps and drags on the grid and the deck list, and answers the back key.
class CollectionSceneMgr : public Component {
 public:
  static inline Instance<CollectionSceneMgr> instance;

  void Describe(Binder& binder) override;

  void NewDeck(ChampionDataPtr champData);
  void LoadDeck(Ref<DeckButton> sender, const std::string& deckId);
  void RemoveDeck(const std::string& deckId);
  void DeckBuildCompleted(bool isNewDeckAdded);
  void OnConfirmExitDeckBuildingClicked();
  void OnConfirmWithFailed(const std::string& warning);
  void ToggleLoadingLayer(bool isShow);
  void ShowConnectionFailDialogue();
  void BackButtonOnClick();
  void FilterButtonOnClick();
  void LibraryButtonOnClick();
  void ResetLibraryButton();
  void ResetAndHideLibraryButton();
  void ShowLibraryButton();
  // Sends the craft, and holds input until its reply has been shown.
  void CraftCard(CardDataPtr card);
  void OnCraftCardByDustFinished(bool result, JsonView response);
  CollectionState GetCollectionState() const { return collectionState_; }
  void SetCollectionState(CollectionState state);
  void UpdateCardPanel(const ChampionData& champData);

  bool isSceneAssetReady() const { return isSceneAssetReady_; }
  bool isCardInputBlocked() const { return isCardInputBlocked_; }
  bool isCraftPending() const { return isCraftPending_; }
  Ref<DeckBuilding> deckBuilding() const { return deckBuilding_; }
  Ref<FilterPanel> filterPanel() const { return filterPanel_; }
  Ref<CardCollection> cardCollection() const { return cardCollection_; }
  Ref<CardPanel> cardPanel() const { return cardPanel_; }
  Ref<Node> filterDeckStatus() const { return filterDeckStatus_; }
  Ref<Node> topCanvas() const { return topCanvas_; }
  Ref<CardInfoPopup> cardInfoPopup() const { return cardInfoPopup_; }

 private:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  Routine LoadBackground();
  bool IsInChampionTransition() const;
  void OnPress();
  void OnDrag(Vec2 point);
  void OnRelease();
  bool IsTap() const;
  bool InputIsCovered() const;
  Vec2 PointerInFollowSpace() const;
  void LeaveScene();
  void EnterDeckBuilding();

  Ref<Node> topCanvas_;
  Ref<Node> deckAreaPanel_;
  Ref<CardPanel> cardPanel_;
  Ref<CardCollection> cardCollection_;
  Ref<ChampionSelection> champSelect_;
  Ref<Animator> collectionAnimator_;
  Ref<Node> deckBuildingPanel_;
  Ref<DeckBuilding> deckBuilding_;
  Ref<FilterPanel> filterPanel_;
  Ref<NatureButtons> natureButtons_;
  Ref<Node> cardSlot_;
  Ref<Node> filterButtonTickImage_;
  Ref<Node> filterDeckStatus_;
  Ref<Animator> collectionFilterAnim_;
  Ref<CardInCollection> followCard_;
  Ref<CardInfoPopup> cardInfoPopup_;
  Ref<DeckSettingsMenu> deckSettingMenu_;
  Ref<TutorialPanel> tutorialPanel_;
  Ref<Image> bgImage_;
  Ref<Image> libraryButtonImage_;
  Sprite libraryButtonOffSprite_;
  Sprite libraryButtonOnSprite_;
  Ref<ConfirmPopupMenu> dialogue_;
  Ref<YesNoPopupMenu> confirmBackDialogue_;
  Ref<ConfirmPopupMenu> connectionFailDialogue_;
  float tapTimeThreshold_ = 0.2f;
  float dragThreshold_ = 25;
  // How far, in canvas units, a deck row must be pulled towards the grid to come out.
  float selectedCardInDeckDragThreshold_ = 96;

  Ref<DeckButton> loadedDeckButton_;
  Vec3 followCardStartPos_{0};
  bool isCardFollowing_ = false;
  Ref<Node> selectedObj_;
  Vec3 selectedObjStartScale_{1};
  Ref<CardInCollection> selectedCardInCollection_;
  Ref<CardInDeck> selectedCardInDeck_;
  Vec2 selectedCardInDeckStartPos_{0};
  DeckInfoPtr myDeckInfo_;
  bool isMouseLeftPress_ = false;
  Vec2 prevTouchPos_{0};
  double tapStartTime_ = 0;
  int64_t tapStartFrame_ = 0;
  // A login elsewhere blocks the grid for good; a craft only until its result has been seen.
  bool isCardInputBlocked_ = false;
  bool isCraftPending_ = false;
  CollectionState collectionState_ = CollectionState::Collection;
  bool isSceneAssetReady_ = false;
};

}  // namespace gemward
