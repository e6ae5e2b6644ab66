/*
 * Lets a user browse cards by folder and edit one of them in memory. At start the loaded cards are
 * copied into groups_, and folder buttons list a group's cards as entries that hold a pointer to
 * the group and an index. Clicking an entry makes two copies: currentSelectCardData_, the card as
 * opened, and tempCardData_, which the fields, drop-downs and skill panel change. Saving writes
 * the second over the card in its group, and resetting rebuilds it from the first. The buttons
 * reach the editor through its static instance, which must be set before the first click.
 */
#include "game/tools/card_editor/card_editor_manager.h"

#include <charconv>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_for_ui.h"
#include "game/data/cards/card_data_manager.h"
#include "game/tools/card_editor/editable_card.h"
#include "game/tools/card_editor/skill_panel.h"
#include "game/ui/controls/option_menu.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(CardEditorManager);
REGISTER_TYPE(CardFolderButton);
REGISTER_TYPE(CardFileButton);
REGISTER_TYPE(CardFolderScrollContent);
REGISTER_TYPE(CardEditorStartButton);

namespace {

// Succeeds only if the whole text is a number that fits an int. Empty text needs no test of its
// own, as from_chars reports an error for it.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Changes the three settings together, so that a hidden panel neither shows nor takes clicks meant
// for what lies behind it. The node itself stays active.
void ShowCanvasGroup(CanvasGroup& group, bool shown) {
  group.alpha = shown ? 1 : 0;
  group.interactable = shown;
  group.blocksRaycasts = shown;
}

}  // namespace

void CardEditorManager::Describe(Binder& binder) {
  FIELDS(folders_, cardGO_, cardId_, cardName_, cardRace_, cardDesc_, cardCost_, cardAtk_, cardHp_,
         cardSkill_, inputName_, inputCost_, inputAtk_, inputHp_, inputDesc_, ddRace0_, ddRace1_, ddType_,
         dropDown_, skillPanel_, skillPanelGroup_, skillColor_, noSkillColor_);
  METHOD(ChangeName);
  METHOD(ChangeCost);
  METHOD(ChangeAtk);
  METHOD(ChangeHp);
  METHOD(ChangeDesc);
  METHOD(ChooseRace0);
  METHOD(ChooseRace1);
  METHOD(ChooseType);
  METHOD(OpenSkillPanel);
  METHOD(CloseSkillPanel);
  METHOD(SaveOnClick);
  METHOD(ResetOnClick);
}

void CardEditorManager::Awake() { instance = this; }

void CardEditorManager::Start() {
  // Copies, skills and all, so that what the editor changes stays in the editor.
  for (const auto& [nature, cards] : CardDataManager::instance->GetAllCardData()) {
    // Creates the group on first use. Natures that the loaded data doesn't list get no group,
    // which is why GroupOf can return null.
    CardGroupData& group = groups_[nature];
    group.cardGroupNature = static_cast<CardData::CardNatureGroup>(nature);
    // A gold copy differs from its card only in its looks.
    for (const CardDataPtr& card : cards) {
      if (!card->isGoldCard) group.cardsData.push_back(EditableCopy(*card));
    }
  }
  ShowCanvasGroup(*skillPanelGroup_, false);
}

// Searches with find rather than the index operator, which would add an empty group for an unknown
// nature. The pointer stays valid while the group is in the map, because a std::map doesn't move
// its elements; file buttons rely on that.
CardGroupData* CardEditorManager::GroupOf(CardData::Nature nature) {
  const auto found = groups_.find(nature);
  return found == groups_.end() ? nullptr : &found->second;
}

// Both copies must be in place before UpdateUI, which reads the texts from the first and, through
// UpdateTypeUI, the card type from the second.
void CardEditorManager::OpenCardFile(const CardData& card, CardFileButton& button) {
  currentSelectCardData_ = EditableCopy(card);
  tempCardData_ = EditableCopy(card);
  UpdateUI();
  lastSelectBtn_ = currentSelectBtn_;
  // The previous entry may be gone by now, since closing its folder destroys it.
  if (lastSelectBtn_) lastSelectBtn_->ResetColor();
  currentSelectBtn_ = Ref<CardFileButton>(&button);
}

std::string CardEditorManager::RaceText(const CardData& card) {
  if (card.race1 == CardData::Race::None) return CardData::RaceToString(card.race0);
  return fmt::format("{} / {}", CardData::RaceToString(card.race0), CardData::RaceToString(card.race1));
}

void CardEditorManager::ShowRaces(const CardData& card) {
  // Spells have no race caption, as UpdateTypeUI hides it, so its text is left alone. The two
  // drop-down labels are set for every type.
  if (card.cardType != CardData::Type::Magic) cardRace_->SetText(RaceText(card));
  ddRace0_->SetText(CardData::RaceToString(card.race0));
  ddRace1_->SetText(CardData::RaceToString(card.race1));
}

void CardEditorManager::ShowSkillCaption(const CardData& card) {
  cardSkill_->SetText(SkillCountText(card));
  cardSkill_->color = card.hasSkill ? skillColor_ : noSkillColor_;
}

// Hands the preview a copy of its own, so later edits to the working copy show there only after
// another call.
void CardEditorManager::ShowPreviewCard(const CardData& card) {
  cardGO_->node().SetActive(true);
  cardGO_->InitCard(std::make_shared<const CardData>(card));
}

// Fills the screen from the card as it was opened, not from the working copy; only the visibility
// set by UpdateTypeUI depends on the latter.
void CardEditorManager::UpdateUI() {
  if (!currentSelectCardData_) return;
  const CardData& card = *currentSelectCardData_;
  cardId_->SetText(Translate("Tools/CardId_Text", card.cardId));
  cardName_->SetText(card.name);
  cardDesc_->SetText(card.desc);
  cardHp_->SetNumber(card.health);
  cardAtk_->SetNumber(card.power);
  cardCost_->SetNumber(card.cost);
  ShowSkillCaption(card);
  UpdateTypeUI();
  ShowRaces(card);
  // The input fields take their text from the captions, so the captions have to be set first.
  inputName_->SetText(cardName_->text(), false);
  inputCost_->SetText(cardCost_->text(), false);
  inputAtk_->SetText(cardAtk_->text(), false);
  inputHp_->SetText(cardHp_->text(), false);
  inputDesc_->SetText(cardDesc_->text(), false);
  ddType_->SetTerm(card.cardType == CardData::Type::Magic ? "Tools/Spell_Text" : "Tools/Minion_Text");
  ShowPreviewCard(card);
}

// Health, attack and race are shown only for a card that isn't a spell, and hidden while no card
// is open.
void CardEditorManager::UpdateTypeUI() {
  const CardData* card = tempCardData_ ? &*tempCardData_ : nullptr;
  const bool shown = card && card->cardType != CardData::Type::Magic;
  for (const Ref<Text>& caption : {cardHp_, cardAtk_, cardRace_}) caption->node().SetActive(shown);
}

void CardEditorManager::ChangeName(const std::string& text) {
  cardName_->SetText(text);
  if (tempCardData_) tempCardData_->name = text;
}

void CardEditorManager::ChangeDesc(const std::string& text) {
  cardDesc_->SetText(text);
  if (tempCardData_) tempCardData_->desc = text;
}

// Shared by cost, attack and health, with the member pointer choosing which field is written. The
// caption follows the typed text even when it isn't a number, while the card keeps its last whole
// value: typing "7" and then clearing the box leaves 7 in the card.
void CardEditorManager::SetNumber(Ref<Text> caption, const std::string& text, int CardData::*field) {
  caption->SetText(text);
  const std::optional<int> value = WholeNumber(text);
  if (!tempCardData_ || !value) return;
  (*tempCardData_).*field = *value;
  ShowPreviewCard(*tempCardData_);
}

void CardEditorManager::ChangeCost(const std::string& text) { SetNumber(cardCost_, text, &CardData::cost); }
void CardEditorManager::ChangeAtk(const std::string& text) { SetNumber(cardAtk_, text, &CardData::power); }
void CardEditorManager::ChangeHp(const std::string& text) { SetNumber(cardHp_, text, &CardData::health); }

void CardEditorManager::ChangeRace0(int race) {
  if (!tempCardData_) return;
  tempCardData_->race0 = static_cast<CardData::Race>(race);
  ShowRaces(*tempCardData_);
}

void CardEditorManager::ChangeRace1(int race) {
  if (!tempCardData_) return;
  tempCardData_->race1 = static_cast<CardData::Race>(race);
  ShowRaces(*tempCardData_);
}

void CardEditorManager::ChangeType(int type) {
  if (!tempCardData_) return;
  tempCardData_->cardType = static_cast<CardData::Type>(type);
  ddType_->SetTerm(tempCardData_->cardType == CardData::Type::Magic ? "Tools/Spell_Text"
                                                                    : "Tools/Minion_Text");
  // Visibility comes before the races: a spell that becomes a minion gets its race caption back,
  // and ShowRaces then fills in the text it skips for spells.
  UpdateTypeUI();
  ShowRaces(*tempCardData_);
  ShowPreviewCard(*tempCardData_);
}

// Opens the one drop-down that the races and the type share. Each call replaces its options and
// its callback, so a choice goes to whichever field opened it last. Without an open card it
// doesn't open.
void CardEditorManager::Choose(Ref<Text> shown, std::vector<std::pair<std::string, int>> options, int current,
                               std::function<void(int)> choose) {
  if (!tempCardData_) return;
  dropDown_->Setup(std::move(options), current, std::move(choose));
  dropDown_->Show(current);
}

void CardEditorManager::ChooseRace(bool first) {
  std::vector<std::pair<std::string, int>> races;
  races.reserve(static_cast<size_t>(CardData::Race::Count));
  // Each option carries the number of its enum value, the same number that marks the current
  // choice and that ChangeRace0 or ChangeRace1 casts back.
  for (int race = 0; race < static_cast<int>(CardData::Race::Count); ++race)
    races.emplace_back(CardData::RaceToString(static_cast<CardData::Race>(race)), race);
  const CardData::Race current =
      tempCardData_ ? (first ? tempCardData_->race0 : tempCardData_->race1) : CardData::Race::None;
  // The callback runs after this method has returned, so it captures first by value.
  Choose(first ? ddRace0_ : ddRace1_, races, static_cast<int>(current),
         [this, first](int race) { first ? ChangeRace0(race) : ChangeRace1(race); });
}

void CardEditorManager::ChooseRace0() { ChooseRace(true); }
void CardEditorManager::ChooseRace1() { ChooseRace(false); }

// The 0 used when no card is open is never displayed, because Choose returns early in that case.
void CardEditorManager::ChooseType() {
  Choose(ddType_,
         {{Translate("Tools/Spell_Text"), static_cast<int>(CardData::Type::Magic)},
          {Translate("Tools/Minion_Text"), static_cast<int>(CardData::Type::Minion)}},
         tempCardData_ ? static_cast<int>(tempCardData_->cardType) : 0,
         [this](int type) { ChangeType(type); });
}

void CardEditorManager::OpenSkillPanel() {
  if (!tempCardData_) return;
  ShowCanvasGroup(*skillPanelGroup_, true);
  skillPanel_->InitSkillPanel(*tempCardData_);
}

// Hides the panel in every case, but takes a card back only if the panel holds one and a card is
// open.
void CardEditorManager::CloseSkillPanel() {
  ShowCanvasGroup(*skillPanelGroup_, false);
  if (!skillPanel_->holdsCard() || !tempCardData_) return;
  // The card is fetched before ClearContent empties the panel. It replaces the whole working copy,
  // not just its skills.
  tempCardData_ = skillPanel_->GetTempCardData();
  // The flag is derived from the list, so removing the last skill clears it and adding the first
  // sets it; the caption's colour depends on it.
  tempCardData_->hasSkill = !tempCardData_->skillList.empty();
  skillPanel_->ClearContent();
  skillPanel_->AdjustScrollContentSize();
  ShowSkillCaption(*tempCardData_);
}

// Looks up the group and the id through the card as opened, so edits to the working copy can't
// redirect the save to another card. If the group or the id isn't found, nothing is stored. The
// card is overwritten in place, which keeps the indexes held by file buttons correct.
void CardEditorManager::SaveOnClick() {
  if (!currentSelectCardData_ || !tempCardData_) return;
  CardGroupData* group = GroupOf(currentSelectCardData_->nature);
  ShowSkillCaption(*tempCardData_);
  if (!group) return;
  const auto found = std::ranges::find(group->cardsData, currentSelectCardData_->cardId, &CardData::cardId);
  if (found == group->cardsData.end()) return;
  // A copy: what is edited after the save changes the working copy alone, until the next save.
  *found = EditableCopy(*tempCardData_);
  LogDebug("[CardEditor] saved {} in the editor's copy of its group", found->cardId);
}

void CardEditorManager::ResetOnClick() {
  if (!currentSelectCardData_) return;
  // UpdateUI runs while the working copy still holds the edits, so it sets visibility by the
  // edited type. UpdateTypeUI is therefore called again once the copy is restored: a minion
  // switched to a spell would otherwise keep its health, attack and race hidden.
  UpdateUI();
  tempCardData_ = EditableCopy(*currentSelectCardData_);
  UpdateTypeUI();
}

void CardFolderButton::Describe(Binder& binder) {
  FIELDS(buttonNature_, cardFileBtnTemplate_, content_, icon_, closeIcon_, openIcon_);
  METHOD(CardFolderOnClick);
}

void CardFolderButton::CardFolderOnClick() {
  CardEditorManager& editor = *CardEditorManager::instance;
  if (bIsOpened_) {
    // Exchanging the list for an empty one leaves the folder with no references to the entries it
    // destroys.
    for (const Ref<CardFileButton>& entry : std::exchange(cardFileBtnList_, {})) {
      if (entry) entry->node().DestroyImmediate();
    }
    bIsOpened_ = false;
    icon_->sprite = closeIcon_;
  } else {
    CardGroupData* group = editor.GroupOf(buttonNature_);
    const int position = node().siblingIndex();
    // A nature without a group opens as an empty folder.
    const int count = group ? static_cast<int>(group->cardsData.size()) : 0;
    for (int i = 0; i < count; ++i) {
      // Ties the card to the folder that lists it, so that SaveOnClick finds the same group again
      // by the card's nature.
      group->cardsData[i].nature = buttonNature_;
      const Ref<CardFileButton> entry = Instantiate<CardFileButton>(cardFileBtnTemplate_, node().parent());
      entry->UpdateUI(*group, i);
      // Places the entries straight below the folder and in group order: for a folder at index 2,
      // three cards go to 3, 4 and 5, and the rows after it move down.
      entry->node().SetSiblingIndex(position + 1 + i);
      cardFileBtnList_.push_back(entry);
    }
    bIsOpened_ = true;
    icon_->sprite = openIcon_;
  }
  // Has to come last, as the height is worked out from the number of children after rows were
  // added or destroyed.
  content_->Get<CardFolderScrollContent>()->UpdateContentSize();
}

void CardFileButton::Describe(Binder& binder) {
  FIELDS(icon_, fileName_, buttonImage_, spellIconSprite_, monsterIconSprite_, normalColor_, pressColor_);
  METHOD(CardFileOnClick);
}

// The group and index are stored before myCardData reads them. The button keeps no card of its
// own, so the group must outlive it; an index outside the group throws from at().
void CardFileButton::UpdateUI(CardGroupData& group, int index) {
  group_ = &group;
  index_ = index;
  const CardData& card = myCardData();
  // So that a path such as Folders/r_3 finds it.
  node().name = card.cardId;
  if (card.cardType == CardData::Type::Minion) icon_->sprite = monsterIconSprite_;
  if (card.cardType == CardData::Type::Magic) icon_->sprite = spellIconSprite_;
  fileName_->SetText(Translate("Tools/CardFile_Text", card.cardId, card.name));
}

void CardFileButton::CardFileOnClick() {
  // There is no card to open until UpdateUI has supplied a group.
  if (!group_) return;
  buttonImage_->color = pressColor_;
  // Reads the card from the group at the time of the click, so reopening a saved card brings up
  // its saved values.
  CardEditorManager::instance->OpenCardFile(myCardData(), *this);
}

void CardFileButton::ResetColor() { buttonImage_->color = normalColor_; }

void CardFolderScrollContent::Describe(Binder& binder) { FIELDS(cellSizePlusSpacing_); }

void CardFolderScrollContent::UpdateContentSize() {
  // One cell per direct child plus a fixed 8: ten rows of 30 give 308. The width is kept.
  const float height = static_cast<float>(node().childCount() * cellSizePlusSpacing_ + 8);
  node().SetSize({node().size().x, height});
}

void CardEditorStartButton::Describe(Binder& binder) {
  FIELDS(bgm_, startMenuCanvasGroup_);
  METHOD(StartOnClick);
}

void CardEditorStartButton::Start() { SoundManager::instance->PlayBGM(bgm_, 1, false); }

void CardEditorStartButton::StartOnClick() {
  // The menu is hidden through its canvas group and not destroyed, so the button's node stays in
  // the scene while the music fades.
  ShowCanvasGroup(*startMenuCanvasGroup_, false);
  SoundManager::instance->FadeOutBGM();
}

}  // namespace gemward
