/*
 * Keeps the deck being edited as a map of card id to row, data and amount, beside a sorted list of
 * the same ids that drives the row order and the nature bars. Both must hold the same ids, because
 * the list is used to look up the map without a check. ResetDeck empties this state, then NewDeck
 * or LoadDeck fills it, and cards come and go one copy at a time while the card panel is kept in
 * step. Saving and deleting both send the whole deck list to the backend and finish in a callback
 * that tells the scene manager how to go on.
 */
#include "game/menus/collection/deck_building.h"

#include <algorithm>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/core/random.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/collection/card_collection.h"
#include "game/menus/collection/card_panel.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/menus/collection/filter_panel.h"
#include "game/menus/collection/grid_card.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

using State = DeckInfo::DeckReadyState;

constexpr float kNatureBarGap = 5;
constexpr float kNatureBarHeight = 5;

// Turns each three bytes into four digits and pads the last group with '='. Sixteen bytes make six
// groups, so the text has 24 characters: the last group holds one byte, present is 1, digits 0 and
// 1 are written and the other two become "==".
std::string Base64(const std::array<uint8_t, 16>& bytes) {
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t chunk = (uint32_t{bytes[i]} << 16) |
                           (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    const size_t present = std::min<size_t>(bytes.size() - i, 3);
    for (size_t digit = 0; digit < 4; ++digit)
      text += digit <= present ? kDigits[(chunk >> (18 - 6 * digit)) & 0x3F] : '=';
  }
  return text;
}

// "deck_" and a new random identifier of version 4, in its 16 bytes.
std::string NewDeckId() {
  std::array<uint8_t, 16> bytes{};
  // Two 64-bit draws fill the sixteen bytes, eight from each, lowest byte first.
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const uint64_t random = Random::Cosmetic().Next();
    for (size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<uint8_t>(random >> (8 * j));
  }
  // The version goes into the high half of byte 6 and the variant into the top two bits of byte 8,
  // leaving the other bits random: 0xFF becomes 0x4F in the first and 0xBF in the second.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  return "deck_" + Base64(bytes);
}

CollectionSceneMgr& Scene() { return *CollectionSceneMgr::instance; }

}  // namespace

REGISTER_TYPE(DeckSettingsMenu);

void DeckSettingsMenu::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(deckSettingCanvas, deckNameInputField, deleteDeckButton, menuCloseButton);
}

void DeckSettingsMenu::UpdateDeckName(const std::string& text) { deckNameInputField->SetText(text, false); }

REGISTER_TYPE(DeckBuilding);

void DeckBuilding::Describe(Binder& binder) {
  FIELDS(cardPanel, cardInDeckScrollView, cardInDeckPrefab, cardDeckContent, deckThumbnail, sampleThumbnail,
         deckSettingMenu, deleteDeckPopup, deckNameText, cardInDeckCounter, completeDeckButton,
         deckMenuButton, colorBarPrafab, colorBg, natureColors);
  METHOD(ConfirmDeckOnClick);
  METHOD(DeleteDeck);
  METHOD(OpenDeckSettings);
  METHOD(OnDeckNameChanged);
}

void DeckBuilding::Awake() {
  myDeck_.clear();
  myDeckList_.clear();
  deckNatureList_.clear();
  colorBarObj_.clear();
  loadingDeck_ = false;
}

// Counts copies, not rows: two copies of one card add 2. The limit is only shown here, not
// enforced; with a limit of 30, a count of 12 reads "12/30".
void DeckBuilding::SetCounter(int count) {
  currentCardsInDeck_ = count;
  cardInDeckCounter->SetText(std::to_string(count) + "/" +
                             std::to_string(GameConfigData::Get().maxCardInDeck));
}

void DeckBuilding::ResetDeck() {
  myDeck_.clear();
  myDeckList_.clear();
  // The rows are only hidden here; DestroyCardInDeckPrefab is what removes them.
  for (const Ref<Node>& row : cardDeckContent->children()) row->SetActive(false);
  // An empty id marks the deck as not yet stored, which ConfirmDeckOnClick and DeleteDeck both
  // test.
  deckId_.clear();
  SetCounter(0);
  isLoadedDeck_ = false;
  deckNatureList_.clear();
  colorBarObj_.clear();
  loadingDeck_ = false;
  cardInDeckScrollView->ScrollToStart();
}

// Sets the champion, picture and name only. The cards, the deck id and the loaded flag stay as
// they are, so an earlier deck has to be cleared with ResetDeck first.
void DeckBuilding::NewDeck(ChampionDataPtr champion) {
  myChampData_ = std::move(champion);
  champId_ = myChampData_->id;
  deckThumbnail->sprite = myChampData_ ? myChampData_->deckThumbnail : nullptr;
  deckThumbnail->SetEnabled(static_cast<bool>(deckThumbnail->sprite));
  sampleThumbnail->SetActive(false);
  OnDeckNameChanged(Translate("Collection/NewDeck_Text"));
  completeDeckButton->SetActive(true);
  deckMenuButton->SetActive(true);
}

// A deck whose champion this client no longer knows opens without a picture; it can be deleted, and saving
// it is refused as an invalid deck.
DeckInfoPtr DeckBuilding::LoadDeck(const std::string& deckId) {
  // While this is set, AddCardToDeck does not rebuild the nature bars for each nature it meets.
  loadingDeck_ = true;
  isLoadedDeck_ = true;
  DeckInfoPtr deck = GameSaveManager::instance->GetSpecificDeckInfo(deckId);
  OnDeckNameChanged(deck->ShownName());
  deckId_ = deckId;
  // A sample deck is opened without the buttons for completing it and for its menu.
  completeDeckButton->SetActive(!deck->isSampleDeck);
  deckMenuButton->SetActive(!deck->isSampleDeck);
  champId_ = deck->champId;
  myChampData_ = ChampDataManager::instance->GetChampionDataById(champId_);
  deckThumbnail->sprite = myChampData_ ? myChampData_->deckThumbnail : nullptr;
  deckThumbnail->SetEnabled(static_cast<bool>(deckThumbnail->sprite));
  sampleThumbnail->SetActive(deck->isSampleDeck);
  // Cards are added on top of what myDeck_ already holds. An id without card data is skipped, so
  // it is missing from the counter and from the record built by the next save.
  for (const std::string& cardId : deck->deckCardsId)
    if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId))
      AddCardToDeck(card, false);
  // The cards were added without a UI update, so their rows are sorted and filled here, once for
  // the whole deck.
  UpdateDeckList();
  loadingDeck_ = false;
  return deck;
}

// Reads the stored record and leaves the deck being edited alone. The id has to be that of a
// stored deck.
std::string DeckBuilding::GetChampIdByDeckId(const std::string& deckId) const {
  return GameSaveManager::instance->GetSpecificDeckInfo(deckId)->champId;
}

// Adds one copy. The first copy makes a row and later ones only raise its amount. With
// needUpdateUI false the rows are neither filled nor sorted, and the caller must run
// UpdateDeckList afterwards.
void DeckBuilding::AddCardToDeck(CardDataPtr definition, bool needUpdateUI) {
  const std::string& cardId = definition->cardId;
  const auto found = myDeck_.find(cardId);
  if (found != myDeck_.end()) {
    ++found->second.amount;
    if (needUpdateUI) {
      found->second.cardInDeck->UpdateButton(definition);
      found->second.cardInDeck->UpdateAmount(found->second.amount);
    }
  } else {
    const Ref<CardInDeck> row = Instantiate<CardInDeck>(cardInDeckPrefab, cardDeckContent);
    row->builder = this;
    row->cardId = cardId;
    myDeck_.emplace(cardId, DeckCard{row, definition, 1});
    myDeckList_.push_back(cardId);
    // This also fills the new row, so it needs no update of its own.
    if (needUpdateUI) UpdateDeckList();
  }
  const int natures = myChampData_ ? myChampData_->noOfNature : 0;
  cardPanel->AddCardToDeck(cardId, needUpdateUI, natures);
  // Only a nature not yet in the deck changes the bars. The id is already in myDeckList_ by now,
  // which UpdateDeckNature reads to find the new nature.
  if (!loadingDeck_ && std::ranges::find(deckNatureList_, definition->nature) == deckNatureList_.end())
    UpdateDeckNature();
  SetCounter(currentCardsInDeck_ + 1);
}

// Takes out one copy; an id that is not in the deck changes nothing, not even the counter.
void DeckBuilding::RemoveCardFromDeck(const std::string& cardId) {
  const auto found = myDeck_.find(cardId);
  if (found == myDeck_.end()) return;
  DeckCard& entry = found->second;
  --entry.amount;
  if (entry.amount > 0) {
    entry.cardInDeck->UpdateAmount(entry.amount);
  } else {
    entry.cardInDeck->node().DestroyImmediate();
    // The id must leave both the list and the map before the two updates below, since they look up
    // each listed id with at(), which throws for a missing one.
    std::erase(myDeckList_, cardId);
    myDeck_.erase(found);
    UpdateDeckList();
    UpdateDeckNature();
  }
  cardPanel->RemoveCardFromDeck(cardId, myChampData_ ? myChampData_->noOfNature : 0);
  SetCounter(currentCardsInDeck_ - 1);
}

void DeckBuilding::RemoveNatureCardFromDeck(CardData::Nature nature) {
  // The ids and amounts are copied first because RemoveCardFromDeck erases from myDeck_, which
  // would break a loop running over it. A card with three copies is then removed by three calls.
  std::vector<std::pair<std::string, int>> taken;
  for (const auto& [id, entry] : myDeck_)
    if (entry.data->nature == nature) taken.emplace_back(id, entry.amount);
  for (const auto& [id, amount] : taken)
    for (int copy = 0; copy < amount; ++copy) RemoveCardFromDeck(id);
}

// By cost, then by id; a card's gold copy keeps its place after it.
void DeckBuilding::UpdateDeckList() {
  // Cost decides first, so a card of cost 2 stands before one of cost 3 whatever their ids; the id
  // only settles equal costs.
  std::ranges::stable_sort(myDeckList_, [this](const std::string& a, const std::string& b) {
    const CardData& first = *myDeck_.at(a).data;
    const CardData& second = *myDeck_.at(b).data;
    return std::pair(first.cost, first.id) < std::pair(second.cost, second.id);
  });
  for (const std::string& id : myDeckList_) {
    const DeckCard& entry = myDeck_.at(id);
    entry.cardInDeck->UpdateButton(entry.data);
    entry.cardInDeck->UpdateAmount(entry.amount);
    // Moving each row to the end in list order leaves the rows in exactly that order.
    entry.cardInDeck->node().SetAsLastSibling();
  }
}

// One gap is taken from the width whatever the number of bars.
void DeckBuilding::UpdateDeckNature() {
  DestroyColorBarPrefab();
  deckNatureList_.clear();
  // Natures are collected in list order, so the first card in the deck list decides the leftmost
  // bar.
  for (const std::string& id : myDeckList_) {
    const CardData::Nature nature = myDeck_.at(id).data->nature;
    if (std::ranges::find(deckNatureList_, nature) == deckNatureList_.end())
      deckNatureList_.push_back(nature);
  }
  const size_t count = deckNatureList_.size();
  if (count == 0) return;
  const float width = colorBg->rect().size().x;
  const float gap = count >= 2 ? kNatureBarGap : 0;
  // With two natures and a width of 205, each bar is (205 - 5) / 2 = 100 wide and they sit at x =
  // 50 and x = 155. A single nature has no gap and takes the full width.
  const float bar = (width - gap) / static_cast<float>(count);
  for (size_t i = 0; i < count; ++i) {
    Node& object = Instantiate(colorBarPrafab, colorBg);
    object.anchorMin = object.anchorMax = Vec2(0, 0.5f);
    object.anchoredPosition = Vec3(bar / 2 + static_cast<float>(i) * (bar + gap), 0, 0);
    object.sizeDelta = Vec2(bar, kNatureBarHeight);
    object.localScale = Vec3(1);
    const auto nature = static_cast<size_t>(deckNatureList_[i]);
    // A nature without an entry in natureColors keeps the colour of the prefab.
    if (const Ref<Image> image = object.Get<Image>(); image && nature < natureColors.size())
      image->color = natureColors[nature];
    colorBarObj_.push_back(object);
  }
}

void DeckBuilding::ConfirmDeckOnClick() {
  PlayUiSound("confirm");
  auto deck = std::make_shared<DeckInfo>();
  deck->champId = champId_;
  deck->deckName = deckName_;
  deck->deckId = deckId_;
  // The record lists each copy separately: an amount of 2 stores the same id twice.
  for (const auto& [id, entry] : myDeck_) deck->deckCardsId.insert(deck->deckCardsId.end(), entry.amount, id);
  isConfirmNewDeck_ = deckId_.empty();
  if (isConfirmNewDeck_) {
    // The new id goes into the record only. deckId_ stays empty until the save succeeds, so a
    // retry after a failure is still handled as a new deck.
    deck->deckId = NewDeckId();
    if (App::Get().options().develop) LogInfo("[DeckBuilding] new deck {}", deck->deckId);
  }
  deck->UpdateDataVersion(true);
  const State state = deck->IsDeckReadyToPlay();
  // The develop option lets a deck that is not ready be saved; otherwise the reason is shown and
  // nothing is sent.
  if (state != State::Ready && !App::Get().options().develop) {
    myDeckInfo_ = nullptr;
    return Scene().OnConfirmWithFailed(deck->ReadyStateMessage(state));
  }
  // Kept for OnSaveDeckFinish, which stores this record once the reply arrives.
  myDeckInfo_ = deck;
  std::vector<std::string> list;
  // The backend gets the full list, not just the change. An edited deck takes the place of its old
  // record, so the order is kept, and a new one goes at the end.
  for (const DeckInfoPtr& stored : GameSaveManager::instance->cachedDeckInfoList) {
    const bool replaced = !isConfirmNewDeck_ && stored->deckId == deck->deckId;
    list.push_back(ToText(replaced ? deck->ToJson() : stored->ToJson()));
  }
  if (isConfirmNewDeck_) list.push_back(ToText(deck->ToJson()));
  Scene().ToggleLoadingLayer(true);
  GameSparksManager::instance->SaveDeckList(list, {this, &DeckBuilding::OnSaveDeckFinish});
}

// A refusal that says why, such as a name that will not do, is shown as a warning the player can act on;
// anything else is a failed connection.
void DeckBuilding::ShowSaveFailure(JsonView data) {
  if (data.Has("message")) return Scene().OnConfirmWithFailed(GameSparksManager::GetResultMessage(data));
  Scene().ShowConnectionFailDialogue();
}

// The own list takes the new record only now, so a refused save leaves it as it was.
void DeckBuilding::OnSaveDeckFinish(bool success, JsonView data) {
  Scene().ToggleLoadingLayer(false);
  if (!success) return ShowSaveFailure(data);
  GameSaveManager& save = *GameSaveManager::instance;
  isConfirmNewDeck_ ? save.SaveToDeckInfoList(myDeckInfo_) : save.OverrideDeckInfoList(myDeckInfo_);
  // From here on the deck has an id, so confirming it again replaces the record instead of adding
  // a second one.
  if (!isLoadedDeck_) deckId_ = myDeckInfo_->deckId;
  Scene().DeckBuildCompleted(!isLoadedDeck_);
  // The deck is no longer being edited, so its rows stop taking the pointer.
  ChangeCardInDeckColliderStatus(false);
  Scene().filterDeckStatus()->SetActive(false);
  Scene().filterPanel()->ClearAllFiltersWithoutResetPanel();
  Scene().cardCollection()->RefreshCardPanel(CardData::Nature::Count, "");
}

void DeckBuilding::DeleteDeck() {
  deleteDeckPopup->SetContent(Translate("Collection/DeleteDeck_Confirm_Text", deckName_));
  deleteDeckPopup->SetYesButtonAction([this] {
    // A deck that was never saved has no stored record, so it is dropped without a request.
    if (deckId_.empty()) {
      deleteDeckPopup->CloseMenu();
      deckSettingMenu->CloseMenu();
      Scene().DeckBuildCompleted(false);
      return;
    }
    std::vector<std::string> list;
    // Deleting is a save of the list without this deck. The cached list itself is not changed
    // here, so a failed request leaves it whole.
    for (const DeckInfoPtr& stored : GameSaveManager::instance->cachedDeckInfoList)
      if (stored->deckId != deckId_) list.push_back(ToText(stored->ToJson()));
    Scene().ToggleLoadingLayer(true);
    deleteDeckPopup->CloseMenu();
    GameSparksManager::instance->SaveDeckList(list, {this, &DeckBuilding::OnDeleteDeckFinish});
  });
  deleteDeckPopup->OpenMenu();
}

void DeckBuilding::OnDeleteDeckFinish(bool success, JsonView data) {
  Scene().ToggleLoadingLayer(false);
  // The settings menu closes whatever the result, before a failure message is shown.
  deckSettingMenu->CloseMenu();
  if (!success) return ShowSaveFailure(data);
  Scene().DeckBuildCompleted(false);
  if (isLoadedDeck_) Scene().RemoveDeck(deckId_);
}

void DeckBuilding::OpenDeckSettings() {
  PlayUiSound("press");
  deckSettingMenu->OpenMenu();
}

// The name is the player's text: it is shown as written, and reaches the stored deck with the next save.
void DeckBuilding::OnDeckNameChanged(const std::string& text) {
  deckName_ = text;
  deckNameText->SetText(text);
  // Keeps the settings menu in step when the name is set by NewDeck or LoadDeck.
  deckSettingMenu->UpdateDeckName(text);
}

// Reaches only the rows that exist at the time of the call; a row added later keeps the setting of
// its prefab.
void DeckBuilding::ChangeCardInDeckColliderStatus(bool enabled) {
  for (const Ref<Node>& row : cardDeckContent->children())
    if (const Ref<Image> image = row->Get<Image>()) image->raycastTarget = enabled;
}

// Writes the present position back and switches the scroll view off; it stays off until
// EnableScrollViewMovement is called.
void DeckBuilding::ForceStopScrollViewMovement() {
  cardInDeckScrollView->SetValue(cardInDeckScrollView->value());
  cardInDeckScrollView->SetEnabled(false);
}

void DeckBuilding::EnableScrollViewMovement() { cardInDeckScrollView->SetEnabled(true); }

// Destroys the row objects, hidden ones included, but not their entries in myDeck_, which must be
// cleared as well before they are used again.
void DeckBuilding::DestroyCardInDeckPrefab() {
  for (const Ref<Node>& row : cardDeckContent->children()) row->DestroyImmediate();
}

void DeckBuilding::DestroyColorBarPrefab() {
  for (const Ref<Node>& bar : colorBarObj_)
    if (bar) bar->DestroyImmediate();
  colorBarObj_.clear();
}

}  // namespace gemward
