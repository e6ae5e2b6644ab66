/*
 * Shows the working card's skills as blocks of buttons and writes each choice back to that card. A
 * folder button builds one block per skill; a pressed setting button goes up through its block to
 * the panel, which remembers it and lists the values of its setting. A pressed value comes back as
 * a row number, is stored in the skill through EditSkill, and becomes the button's caption. Blocks
 * hold no card data, only their skill and condition indices, so screen order and list order must
 * stay equal. Whatever removes or rebuilds blocks therefore also clears the option list and the
 * remembered button.
 */
#include "game/tools/card_editor/skill_panel.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "game/tools/card_editor/editable_card.h"

namespace gemward {

REGISTER_TYPE(SkillPanel);
REGISTER_TYPE(SkillListButton);
REGISTER_TYPE(SkillBlockButton);
REGISTER_TYPE(SkillBlock);
REGISTER_TYPE(ConditionsContainer);
REGISTER_TYPE(ConditionBlock);
REGISTER_TYPE(OptionButton);

namespace {

using OptionType = SkillPanel::OptionType;

constexpr float kOptionRowHeight = 65;
// The compare items that count something of no origin and no kind: the mana maximum and the champion's
// health.
constexpr SkillData::CompareItem kItemsWithoutOrigin[] = {SkillData::CompareItem::ManaMaxCount,
                                                          SkillData::CompareItem::HeroHealth};

// Works only for enums whose values run from 0 without gaps and end in Count, because row numbers
// are cast straight to values by ValueAt.
template <class E>
constexpr int CountOf() {
  return static_cast<int>(E::Count);
}

template <class E>
E ValueAt(int index) {
  return static_cast<E>(index);
}

// The terms stand in the order of the enum's values, so a new side needs its term at the same
// position. A value beyond the terms gives an empty caption rather than a read past the array.
std::string SideText(SkillData::Side side) {
  constexpr const char* kTerms[] = {"Tools/SideNone_Text", "Tools/SideMine_Text", "Tools/SideEnemy_Text",
                                    "Tools/SideBoth_Text"};
  const int index = static_cast<int>(side);
  return index >= 0 && index < std::ssize(kTerms) ? Translate(kTerms[index]) : "";
}

std::string OriginText(int index) {
  constexpr const char* kTerms[] = {"Tools/OriginMine_Text", "Tools/OriginEnemy_Text",
                                    "Tools/OriginBoth_Text"};
  return index >= 0 && index < std::ssize(kTerms) ? Translate(kTerms[index]) : "";
}

std::string RelationText(Relation relation) {
  constexpr const char* kTerms[] = {"Tools/RelationNone_Text", "Tools/RelationAnd_Text",
                                    "Tools/RelationOr_Text"};
  const int index = static_cast<int>(relation);
  return index >= 0 && index < std::ssize(kTerms) ? Translate(kTerms[index]) : "";
}

// What a chosen value changes of a skill's condition.
void StoreConditionChoice(SkillData::SkillCondition& condition, OptionType type, int value) {
  switch (type) {
    case OptionType::ConditionType: condition.conditionType = ValueAt<SkillData::ConditionType>(value); break;
    case OptionType::CompareItem: condition.compareItem = ValueAt<SkillData::CompareItem>(value); break;
    case OptionType::ItemOrigin: condition.itemOrigin = ValueAt<SkillData::ItemOrigin>(value); break;
    case OptionType::CompareParameter:
      condition.compareParam = ValueAt<SkillData::CompareParam>(value);
      break;
    case OptionType::CompareOperation:
      condition.compareOp = ValueAt<SkillData::CompareOperation>(value);
      break;
    default: break;
  }
}

// What a chosen value changes of a skill itself.
void StoreSkillChoice(SkillData& skill, OptionType type, int value) {
  switch (type) {
    case OptionType::Targeting: skill.target = ValueAt<SkillData::Target>(value); break;
    case OptionType::Side: skill.side = ValueAt<SkillData::Side>(value); break;
    case OptionType::ActionType: skill.action = ValueAt<SkillData::Action>(value); break;
    case OptionType::SelectMethod: skill.selectMethod = ValueAt<SkillData::SelectMethod>(value); break;
    case OptionType::ConditionsRelation: skill.conditionsRelation = ValueAt<Relation>(value); break;
    default: break;
  }
}

// Relies on the order of OptionType: the condition settings are the unbroken run from
// ConditionType (2) to CompareOperation (6). ActionType (7) falls outside and is stored in the
// skill itself. A new condition setting has to be declared inside that run.
bool IsConditionOption(OptionType type) {
  return type >= OptionType::ConditionType && type <= OptionType::CompareOperation;
}

}  // namespace

// Gives the term itself, not its translation, since the caller hands it to SetTerm. The array
// follows OptionType from Targeting at 0; None is -1 and so falls out at the range check.
std::string SkillPanel::OptionListTitle(OptionType type) {
  constexpr const char* kTerms[] = {"Tools/Targeting_Title",        "Tools/Side_Title",
                                    "Tools/ConditionType_Title",    "Tools/CompareItem_Title",
                                    "Tools/ItemOrigin_Title",       "Tools/CompareParameter_Title",
                                    "Tools/CompareOperation_Title", "Tools/ActionType_Title",
                                    "Tools/SelectMethod_Title",     "Tools/ConditionsRelation_Title"};
  const int index = static_cast<int>(type);
  return index >= 0 && index < std::ssize(kTerms) ? kTerms[index] : "";
}

int SkillPanel::OptionCount(OptionType type) {
  switch (type) {
    case OptionType::Targeting: return CountOf<SkillData::Target>();
    case OptionType::Side: return CountOf<SkillData::Side>();
    case OptionType::ConditionType: return CountOf<SkillData::ConditionType>();
    case OptionType::CompareItem: return CountOf<SkillData::CompareItem>();
    case OptionType::ItemOrigin: return CountOf<SkillData::ItemOrigin>();
    case OptionType::CompareParameter: return CountOf<SkillData::CompareParam>();
    case OptionType::CompareOperation: return CountOf<SkillData::CompareOperation>();
    case OptionType::ActionType: return CountOf<SkillData::Action>();
    case OptionType::SelectMethod: return CountOf<SkillData::SelectMethod>();
    case OptionType::ConditionsRelation: return CountOf<Relation>();
    default: return 0;
  }
}

// The range check comes first, so the casts below see only values that the enum has. The same text
// serves the rows of the option list and the caption of the button after a choice.
std::string SkillPanel::GetSkillDataSettingString(OptionType type, int value) {
  if (value < 0 || value >= OptionCount(type)) return {};
  switch (type) {
    case OptionType::Targeting: return SkillData::TargetMethodToString(ValueAt<SkillData::Target>(value));
    case OptionType::Side: return SideText(ValueAt<SkillData::Side>(value));
    case OptionType::ConditionType:
      return SkillData::ConditionTypeToString(ValueAt<SkillData::ConditionType>(value));
    case OptionType::CompareItem:
      return SkillData::CompareItemToString(ValueAt<SkillData::CompareItem>(value));
    case OptionType::ItemOrigin: return OriginText(value);
    case OptionType::CompareParameter:
      return SkillData::CompareParamToString(ValueAt<SkillData::CompareParam>(value));
    case OptionType::CompareOperation:
      return SkillData::CompareOperationToString(ValueAt<SkillData::CompareOperation>(value));
    case OptionType::ActionType: return SkillData::ActionToString(ValueAt<SkillData::Action>(value));
    case OptionType::SelectMethod:
      return SkillData::SelectMethodToString(ValueAt<SkillData::SelectMethod>(value));
    case OptionType::ConditionsRelation: return RelationText(ValueAt<Relation>(value));
    default: return {};
  }
}

void SkillPanel::Describe(Binder& binder) {
  FIELDS(scrollContent_, optionScrollContent_, optionTypeText_, optionsTemplate_, skillListButtons_);
  METHOD(ResetOnClick);
  METHOD(DeleteAllSkillOnClick);
}

// The working copy has to exist before the folders are updated, because each reads its skill count
// from it and would show 0 without a card.
void SkillPanel::InitSkillPanel(const CardData& card) {
  // Two copies, so that Reset has the card as it came to go back to.
  cardData_ = EditableCopy(card);
  tempCardData_ = EditableCopy(card);
  for (const Ref<SkillListButton>& list : skillListButtons_) list->UpdateSkillCount();
  AdjustScrollContentSize();
}

// Drops the working card along with the original, so its changes must be read through
// GetTempCardData before this call. Afterwards holdsCard is false and the handlers that check for
// a card do nothing.
void SkillPanel::ClearContent() {
  for (const Ref<SkillListButton>& list : skillListButtons_) list->ClearSkillListButtonChild();
  RemoveAllOptionButton();
  cardData_.reset();
  tempCardData_.reset();
}

// Remembers which button, skill and condition the next chosen value belongs to, then fits the
// option rows to the setting. Existing rows are reused: with 4 rows present and 6 values to show,
// the first 4 get new texts and 2 are created; with 3 values, the last row is destroyed. None has
// no values, so it empties the list and leaves the title alone.
void SkillPanel::SkillPanelButtonOnClick(OptionType type, Ref<Node> pressed, int skillIndex,
                                         int conditionIndex) {
  pressedButton_ = std::move(pressed);
  currentConditionIndex_ = conditionIndex;
  currentOptionType_ = type;
  currentSkillIndex_ = skillIndex;
  const int count = OptionCount(type);
  if (type != OptionType::None) optionTypeText_->SetTerm(OptionListTitle(type));
  for (int i = 0; i < count; ++i) {
    Node& option = i < optionScrollContent_->childCount()
                       ? optionScrollContent_->child(i)
                       : Instantiate(optionsTemplate_, optionScrollContent_);
    option.child(0).Get<Text>()->SetText(GetSkillDataSettingString(type, i));
    option.Get<OptionButton>()->mySkillPanel = Ref<SkillPanel>(this);
  }
  // Rows go from the end, so the ones that stay keep their positions, which are their values. The
  // destruction must be immediate, as the loop ends only when the child count drops.
  while (optionScrollContent_->childCount() > count)
    optionScrollContent_->child(optionScrollContent_->childCount() - 1).DestroyImmediate();
  AdjustOptionScrollContentSize();
}

// The index is both the row and the enum value. The card is changed first, then the caption of the
// remembered button. Without a pressed button, a card or a setting, the press is ignored.
void SkillPanel::OptionButtonOnClick(int index) {
  if (!pressedButton_ || !tempCardData_ || currentOptionType_ == OptionType::None) return;
  const OptionType type = currentOptionType_;
  const int condition = currentConditionIndex_;
  EditSkill(*tempCardData_, currentSkillIndex_, [&](SkillData& skill) {
    // Settings of the skill as a whole leave here; the rest need a condition index that the skill
    // really has, and -1 stores nothing.
    if (!IsConditionOption(type)) return StoreSkillChoice(skill, type, index);
    if (condition >= 0 && condition < std::ssize(skill.skillConditions))
      StoreConditionChoice(skill.skillConditions[condition], type, index);
  });
  const Ref<SkillBlockButton> button = pressedButton_->Get<SkillBlockButton>();
  button->SetCaption(GetSkillDataSettingString(type, index));
  // The compare item decides whether origin and parameter apply, so the other two buttons of the
  // same condition are greyed or given back at once.
  if (type == OptionType::CompareItem) {
    if (const Ref<ConditionBlock> block = pressedButton_->GetInParents<ConditionBlock>())
      block->SelectCompareItem(index);
  }
}

// Also forgets the pressed button and its setting, so that a late press cannot write to a block
// that is gone. The skill and condition indices may stay stale, since they are read only while a
// button is remembered.
void SkillPanel::RemoveAllOptionButton() {
  while (optionScrollContent_->childCount() > 0) optionScrollContent_->child(0).DestroyImmediate();
  optionTypeText_->SetTerm("Tools/Type_Title");
  currentOptionType_ = OptionType::None;
  pressedButton_ = nullptr;
  AdjustOptionScrollContentSize();
}

// Copies the original again instead of moving it, so that Reset can be used any number of times.
void SkillPanel::ResetOnClick() {
  if (!cardData_) return;
  tempCardData_ = EditableCopy(*cardData_);
  RemoveAllOptionButton();
  RefreshOpenLists();
}

// Only the working card loses its skills; the original keeps them, so Reset brings them back. The
// counts are updated after the list is cleared, or they would show the old number.
void SkillPanel::DeleteAllSkillOnClick() {
  if (!tempCardData_) return;
  for (const Ref<SkillListButton>& list : skillListButtons_) list->ClearSkillListButtonChild();
  RemoveAllOptionButton();
  tempCardData_->skillList.clear();
  for (const Ref<SkillListButton>& list : skillListButtons_) list->UpdateSkillCount();
  AdjustScrollContentSize();
}

void SkillPanel::RefreshOpenLists() {
  for (const Ref<SkillListButton>& list : skillListButtons_) {
    if (list->isOpen()) {
      // Clearing marks the folder as closed, so the click that follows takes the opening branch
      // and builds the blocks from the working card.
      list->ClearSkillListButtonChild();
      list->SkillListButtonOnClick();
    }
    list->UpdateSkillCount();
  }
}

// Either direction throws away the conditions that were there: switching off and on again leaves
// one default condition. That single entry matches the one block that ConditionsContainer shows
// when switched on.
void SkillPanel::HasConditionToggle(int skillIndex, bool on) {
  if (!tempCardData_) return;
  EditSkill(*tempCardData_, skillIndex, [on](SkillData& skill) {
    skill.hasNoCondition = !on;
    skill.skillConditions.clear();
    if (on) skill.skillConditions.emplace_back();
  });
}

// Appends at the end, which is where ConditionsContainer puts the new block, so both have the same
// index.
void SkillPanel::AddCondition(int skillIndex) {
  if (!tempCardData_) return;
  EditSkill(*tempCardData_, skillIndex, [](SkillData& skill) {
    skill.hasNoCondition = false;
    skill.skillConditions.emplace_back();
  });
}

void SkillPanel::OnConditionInfoValueChange(int skillIndex, int conditionIndex, const std::string& text) {
  if (!tempCardData_) return;
  EditSkill(*tempCardData_, skillIndex, [&](SkillData& skill) {
    if (conditionIndex >= 0 && conditionIndex < std::ssize(skill.skillConditions))
      skill.skillConditions[conditionIndex].compareInfo = text;
  });
}

void SkillPanel::OnActionValueChange(int skillIndex, const std::string& text) {
  if (!tempCardData_) return;
  EditSkill(*tempCardData_, skillIndex, [&](SkillData& skill) { skill.actionInfo = text; });
}

// Sums the heights of the active children with 5 added for each, the last included: children 60
// and 100 high give 65 + 105 = 170. It has to run again whenever blocks are added or removed.
void SkillPanel::AdjustScrollContentSize() {
  float height = 0;
  for (int i = 0; i < scrollContent_->childCount(); ++i) {
    const Node& child = scrollContent_->child(i);
    if (child.activeSelf()) height += child.size().y + 5;
  }
  scrollContent_->SetSize({scrollContent_->size().x, height});
}

// The height follows from the number of rows alone: 4 rows give 260, none gives 0.
void SkillPanel::AdjustOptionScrollContentSize() {
  optionScrollContent_->SetSize({optionScrollContent_->size().x,
                                 kOptionRowHeight * static_cast<float>(optionScrollContent_->childCount())});
}

void SkillListButton::Describe(Binder& binder) {
  FIELDS(scrollContentTransform_, skillPanel_, fileImage_, fileOpenSprite_, fileCloseSprite_, skillCount_,
         skillBlockTemplate_, addNewSkillButtonTemplate_);
  METHOD(SkillListButtonOnClick);
}

void SkillListButton::UpdateSkillCount() {
  const int count =
      skillPanel_->holdsCard() ? static_cast<int>(skillPanel_->GetTempCardData().skillList.size()) : 0;
  skillCount_->SetText(Translate("Tools/SkillCount_Text", count));
}

// The skill must already be in the working card, since its data is read from there by index. The
// block is moved to its place among the folder's siblings before it is filled.
Ref<SkillBlock> SkillListButton::AddBlock(int siblingIndex, int skillIndex) {
  Ref<SkillBlock> block = Instantiate<SkillBlock>(skillBlockTemplate_, scrollContentTransform_);
  block->node().SetSiblingIndex(siblingIndex);
  block->UpdateUI(*this, *skillPanel_->GetTempCardData().skillList.at(skillIndex), skillIndex);
  return block;
}

// Toggles the folder. Blocks go directly below the folder's own node and the add button after
// them: a folder at position 2 with 3 skills puts blocks at 3, 4 and 5 and the button at 6. Both
// directions end by fitting the height and emptying the option list, whose remembered button may
// have gone with the blocks.
void SkillListButton::SkillListButtonOnClick() {
  if (!skillPanel_->holdsCard()) return;
  if (isOpen_) {
    ClearSkillListButtonChild();
  } else {
    fileImage_->sprite = fileOpenSprite_;
    const int position = node().siblingIndex();
    const int count = static_cast<int>(skillPanel_->GetTempCardData().skillList.size());
    for (int i = 0; i < count; ++i) myChildObjects_.push_back(AddBlock(position + 1 + i, i));
    Node& add = Instantiate(addNewSkillButtonTemplate_, scrollContentTransform_);
    add.SetSiblingIndex(position + count + 1);
    add.GetInChildren<Button>()->onClick.Set(this, [this] { AddNewSkillOnClick(); });
    add.Find("Text")->Get<Text>()->SetText(
        Translate("Tools/AddSkill_Text", skillPanel_->GetTempCardData().cardId));
    addNewSkillBtn_ = add;
    isOpen_ = true;
  }
  skillPanel_->AdjustScrollContentSize();
  skillPanel_->RemoveAllOptionButton();
}

void SkillListButton::ClearSkillListButtonChild() {
  fileImage_->sprite = fileCloseSprite_;
  // The list is emptied before the first block is destroyed, so nothing that runs during the
  // destruction finds half-removed blocks in it. Blocks that are gone already are skipped.
  for (const Ref<SkillBlock>& block : std::exchange(myChildObjects_, {})) {
    if (block) block->node().DestroyImmediate();
  }
  if (addNewSkillBtn_) addNewSkillBtn_->DestroyImmediate();
  addNewSkillBtn_ = nullptr;
  isOpen_ = false;
}

// The skill is appended to the card before its block is made, because AddBlock looks it up there.
// The block takes the add button's position and pushes the button down, so the button stays last.
void SkillListButton::AddNewSkillOnClick() {
  if (!skillPanel_->holdsCard() || !addNewSkillBtn_) return;
  CardData& card = skillPanel_->workingCard();
  card.skillList.push_back(std::make_shared<const SkillData>());
  const int index = static_cast<int>(card.skillList.size()) - 1;
  myChildObjects_.push_back(AddBlock(addNewSkillBtn_->siblingIndex(), index));
  UpdateSkillCount();
  skillPanel_->AdjustScrollContentSize();
  skillPanel_->RemoveAllOptionButton();
}

// Removes the skill and its block at the same index, which works because the two lists run in
// parallel. Deleting index 1 of 4 turns blocks 2 and 3 into 1 and 2; without this renumbering
// their later edits would reach the wrong skill. The option list is emptied because its remembered
// index may have shifted too.
void SkillListButton::SkillDeleteOnClick(int index) {
  CardData& card = skillPanel_->workingCard();
  if (index < 0 || index >= std::ssize(card.skillList) || index >= std::ssize(myChildObjects_)) return;
  card.skillList.erase(card.skillList.begin() + index);
  myChildObjects_[index]->node().DestroyImmediate();
  myChildObjects_.erase(myChildObjects_.begin() + index);
  for (int i = 0; i < std::ssize(myChildObjects_); ++i) myChildObjects_[i]->UpdateSkillIndex(i);
  skillPanel_->RemoveAllOptionButton();
  skillPanel_->AdjustScrollContentSize();
  UpdateSkillCount();
}

void SkillBlockButton::Describe(Binder& binder) {
  FIELDS(optType, btnText_);
  METHOD(OnClick);
}

// A condition's button lies inside both a condition block and a skill block, so the condition is
// looked for to tell the two cases apart. A button outside any skill block does nothing.
void SkillBlockButton::OnClick() {
  const Ref<SkillBlock> block = node().GetInParents<SkillBlock>();
  if (!block) return;
  if (const Ref<ConditionBlock> condition = node().GetInParents<ConditionBlock>()) {
    block->ConditionButtonOnClick(optType, condition->conditionIndex(), node());
  } else {
    block->SkillBlockButtonOnClick(*this);
  }
}

void SkillBlockButton::SetCaption(const std::string& text) { btnText_->SetText(text); }

std::string SkillBlockButton::caption() const { return btnText_->text(); }

void SkillBlockButton::SetToNoNeed() {
  if (const Ref<Button> button = node().Get<Button>()) button->interactable = false;
  btnText_->SetTerm("Tools/NoNeed_Text");
}

// Puts back originalText, so the caption must have been saved there before SetToNoNeed replaced
// it.
void SkillBlockButton::ResetButton() {
  if (const Ref<Button> button = node().Get<Button>()) button->interactable = true;
  btnText_->SetText(originalText);
}

void SkillBlock::Describe(Binder& binder) {
  FIELDS(targetButton_, sideButton_, selectMethodButton_, condditionRelationButton_, actionButton_,
         conditionsContainer_, actionInfoInputField_, title_);
  METHOD(SkillDeleteOnClick);
  METHOD(ActionInfoOnChange);
}

// The folder reference and index come first, since every report from this block to the panel goes
// through them. The skill is only read here and no reference to it is kept, as EditSkill replaces
// the object on each change.
void SkillBlock::UpdateUI(SkillListButton& listButton, const SkillData& skill, int index) {
  skillListButton_ = Ref<SkillListButton>(&listButton);
  UpdateSkillIndex(index);
  targetButton_->SetCaption(SkillData::TargetMethodToString(skill.target));
  sideButton_->SetCaption(SideText(skill.side));
  selectMethodButton_->SetCaption(SkillData::SelectMethodToString(skill.selectMethod));
  conditionsContainer_->UpdateWithData(skill);
  actionButton_->SetCaption(SkillData::ActionToString(skill.action));
  actionInfoInputField_->SetText(skill.actionInfo, false);
  condditionRelationButton_->SetCaption(RelationText(skill.conditionsRelation));
}

void SkillBlock::UpdateSkillIndex(int index) {
  skillIndex_ = index;
  title_->SetText(Translate("Tools/SkillTitle_Text", index));
}

void SkillBlock::SkillBlockButtonOnClick(SkillBlockButton& pressed) {
  // The -1 says that the setting belongs to the skill and not to one of its conditions.
  skillListButton_->skillPanel().SkillPanelButtonOnClick(pressed.optType, pressed.node(), skillIndex_, -1);
}

void SkillBlock::ConditionButtonOnClick(SkillPanel::OptionType type, int conditionIndex, Ref<Node> pressed) {
  skillListButton_->skillPanel().SkillPanelButtonOnClick(type, std::move(pressed), skillIndex_,
                                                         conditionIndex);
}

void SkillBlock::SkillDeleteOnClick() { skillListButton_->SkillDeleteOnClick(skillIndex_); }

void SkillBlock::ActionInfoOnChange(const std::string& text) {
  skillListButton_->skillPanel().OnActionValueChange(skillIndex_, text);
}

void ConditionsContainer::Describe(Binder& binder) {
  FIELDS(container_, condTemplate_, condToggle_, addNewBtnTemplate_);
  METHOD(HasConditionToggle);
  METHOD(AddNewBtnOnClick);
}

// Counts only children with a ConditionBlock, which leaves out the add button that shares the
// container.
int ConditionsContainer::conditionCount() const {
  int count = 0;
  for (int i = 0; i < container_->childCount(); ++i)
    count += container_->child(i).Get<ConditionBlock>() ? 1 : 0;
  return count;
}

// The index must be below conditionCount. Child position and condition index agree because the add
// button comes after all the blocks.
ConditionBlock& ConditionsContainer::condition(int index) const {
  return *container_->child(index).Get<ConditionBlock>();
}

Ref<ConditionBlock> ConditionsContainer::AddBlock(int siblingIndex) {
  Ref<ConditionBlock> block = Instantiate<ConditionBlock>(condTemplate_, container_);
  // Placed before Init, which takes the condition's index and title from the sibling position.
  block->node().SetSiblingIndex(siblingIndex);
  block->Init();
  return block;
}

void ConditionsContainer::AddNewButton() {
  addNewBtn_ = Instantiate(addNewBtnTemplate_, container_);
  addNewBtn_->GetInChildren<Button>()->onClick.Set(this, [this] { AddNewBtnOnClick(); });
}

void ConditionsContainer::RemoveAll() {
  while (container_->childCount() > 0) container_->child(0).DestroyImmediate();
  addNewBtn_ = nullptr;
}

// Rebuilds the blocks from the skill. Conditions show only if the skill is not marked as having
// none and its list is not empty.
void ConditionsContainer::UpdateWithData(const SkillData& skill) {
  ignoreToggle_ = true;
  RemoveAll();
  const bool has = !skill.hasNoCondition && !skill.skillConditions.empty();
  if (has) {
    for (const SkillData::SkillCondition& condition : skill.skillConditions)
      AddBlock(container_->childCount())->InitWithData(condition);
    AddNewButton();
  }
  // Should setting the toggle call its handler, ignoreToggle_ stops it there; otherwise showing a
  // skill would replace its conditions in the card with a single default one.
  condToggle_->SetOn(has);
  ignoreToggle_ = false;
}

void ConditionsContainer::HasConditionToggle(bool on) {
  if (ignoreToggle_) return;
  const Ref<SkillBlock> block = node().GetInParents<SkillBlock>();
  RemoveAll();
  if (on) {
    AddBlock(0)->InitWithData({});
    AddNewButton();
  }
  block->listButton().skillPanel().HasConditionToggle(block->skillIndex(), on);
}

// The new block takes the add button's position: with 2 conditions it goes in at 2 and the button
// moves to 3, while the skill's list gets its entry 2.
void ConditionsContainer::AddNewBtnOnClick() {
  if (!addNewBtn_) return;
  const Ref<SkillBlock> block = node().GetInParents<SkillBlock>();
  AddBlock(addNewBtn_->siblingIndex())->InitWithData({});
  block->listButton().skillPanel().AddCondition(block->skillIndex());
}

void ConditionBlock::Describe(Binder& binder) {
  FIELDS(conditionTypeBtn_, compareItemBtn_, itemOriginBtn_, compareParamBtn_, compareOpBtn_, compareInfo_,
         title_);
  METHOD(ConditionCompareInfoChanged);
}

void ConditionBlock::Init() {
  conditionIndex_ = node().siblingIndex();
  title_->SetText(Translate("Tools/ConditionTitle_Text", conditionIndex_));
}

void ConditionBlock::InitWithData(const SkillData::SkillCondition& condition) {
  Init();
  UpdateButtonsUI(condition);
}

void ConditionBlock::UpdateButtonsUI(const SkillData::SkillCondition& condition) {
  conditionTypeBtn_->SetCaption(SkillData::ConditionTypeToString(condition.conditionType));
  compareItemBtn_->SetCaption(SkillData::CompareItemToString(condition.compareItem));
  itemOriginBtn_->SetCaption(SkillData::ItemOriginToString(condition.itemOrigin));
  compareParamBtn_->SetCaption(SkillData::CompareParamToString(condition.compareParam));
  compareOpBtn_->SetCaption(SkillData::CompareOperationToString(condition.compareOp));
  compareInfo_->SetText(condition.compareInfo, false);
  // Comes last, because greying out saves the captions that the lines above have just set.
  SelectCompareItem(static_cast<int>(condition.compareItem));
}

// Changes only the two buttons; the origin and parameter stored in the card stay as they are.
void ConditionBlock::SelectCompareItem(int item) {
  const bool needsNone = std::ranges::find(kItemsWithoutOrigin, ValueAt<SkillData::CompareItem>(item)) !=
                         std::end(kItemsWithoutOrigin);
  for (const Ref<SkillBlockButton>& button : {itemOriginBtn_, compareParamBtn_}) {
    if (needsNone) {
      // Saves the caption only while the button is still active. Going from ManaMaxCount to
      // HeroHealth finds it greyed already, and saving again would overwrite the real caption with
      // the not-needed text.
      if (button->node().Get<Button>()->interactable) button->originalText = button->caption();
      button->SetToNoNeed();
    } else if (!button->node().Get<Button>()->interactable) {
      button->ResetButton();
    }
  }
}

void ConditionBlock::ConditionCompareInfoChanged(const std::string& text) {
  const Ref<SkillBlock> block = node().GetInParents<SkillBlock>();
  block->listButton().skillPanel().OnConditionInfoValueChange(block->skillIndex(), conditionIndex_, text);
}

SkillBlockButton& ConditionBlock::button(SkillPanel::OptionType type) const {
  switch (type) {
    case OptionType::ConditionType: return *conditionTypeBtn_;
    case OptionType::CompareItem: return *compareItemBtn_;
    case OptionType::ItemOrigin: return *itemOriginBtn_;
    case OptionType::CompareParameter: return *compareParamBtn_;
    default: return *compareOpBtn_;
  }
}

void OptionButton::Describe(Binder& binder) { METHOD(OptionButtonOnClick); }

// The row's position is the value it stands for, so the option container may hold nothing but
// these rows, in value order.
void OptionButton::OptionButtonOnClick() {
  if (mySkillPanel) mySkillPanel->OptionButtonOnClick(node().siblingIndex());
}

}  // namespace gemward
