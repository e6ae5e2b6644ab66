#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "game/data/champions/champion_data.h"
#include "game/data/decks/deck_info.h"
#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Button;
class CardInDeck;
class CardPanel;
class Image;
class InputField;
class ScrollView;
class Text;
class YesNoPopupMenu;

// The deck's menu: its name, and the way to delete it.
class DeckSettingsMenu : public PopUpMenu {
 public:
  void Describe(Binder& binder) override;
  void UpdateDeckName(const std::string& text);

  Ref<Node> deckSettingCanvas;
  Ref<InputField> deckNameInputField;
  Ref<Button> deleteDeckButton;
  Ref<Button> menuCloseButton;
};

// The deck being edited: a row for each card with its copies, the champion, the name, the counter and a bar
// for each nature it holds. It builds the record on confirm, checks it and saves the whole deck list; the
// local lists change only once the backend has said yes.
class DeckBuilding : public Component {
 public:
  struct DeckCard {
    Ref<CardInDeck> cardInDeck;
    CardDataPtr data;
    int amount = 1;
  };

  void Describe(Binder& binder) override;

  void ResetDeck();
  void NewDeck(ChampionDataPtr champion);
  DeckInfoPtr LoadDeck(const std::string& deckId);
  std::string GetChampIdByDeckId(const std::string& deckId) const;
  void AddCardToDeck(CardDataPtr definition, bool needUpdateUI);
  void RemoveCardFromDeck(const std::string& cardId);
  void RemoveNatureCardFromDeck(CardData::Nature nature);
  void UpdateDeckNature();
  int GetCurrentCardsInDeck() const { return currentCardsInDeck_; }
  const std::map<std::string, DeckCard>& GetDeck() const { return myDeck_; }
  const ChampionDataPtr& myChampData() const { return myChampData_; }
  const std::vector<std::string>& myDeckList() const { return myDeckList_; }
  const std::string& deckName() const { return deckName_; }
  const std::string& deckId() const { return deckId_; }

  void ConfirmDeckOnClick();
  void DeleteDeck();
  void OpenDeckSettings();
  void OnDeckNameChanged(const std::string& text);
  void ChangeCardInDeckColliderStatus(bool enabled);
  void ForceStopScrollViewMovement();
  void EnableScrollViewMovement();
  void DestroyCardInDeckPrefab();
  void DestroyColorBarPrefab();

 private:
  void Awake() override;
  void SetCounter(int count);
  void UpdateDeckList();
  void OnSaveDeckFinish(bool success, JsonView data);
  void OnDeleteDeckFinish(bool success, JsonView data);
  void ShowSaveFailure(JsonView data);

  Ref<CardPanel> cardPanel;
  Ref<ScrollView> cardInDeckScrollView;
  Template cardInDeckPrefab;
  Ref<Node> cardDeckContent;
  Ref<Image> deckThumbnail;
  Ref<Node> sampleThumbnail;
  Ref<DeckSettingsMenu> deckSettingMenu;
  Ref<YesNoPopupMenu> deleteDeckPopup;
  Ref<Text> deckNameText;
  Ref<Text> cardInDeckCounter;
  Ref<Node> completeDeckButton;
  Ref<Node> deckMenuButton;
  Template colorBarPrafab;
  Ref<Node> colorBg;
  // By nature.
  std::vector<Color> natureColors;

  std::string deckName_ = "New Deck";
  std::map<std::string, DeckCard> myDeck_;
  ChampionDataPtr myChampData_;
  // Also of a champion that this client does not know.
  std::string champId_;
  std::vector<std::string> myDeckList_;
  DeckInfoPtr myDeckInfo_;
  int currentCardsInDeck_ = 0;
  std::string deckId_;
  bool isLoadedDeck_ = false;
  std::vector<CardData::Nature> deckNatureList_;
  std::vector<Ref<Node>> colorBarObj_;
  bool loadingDeck_ = false;
  bool isConfirmNewDeck_ = false;
};

}  // namespace gemward
