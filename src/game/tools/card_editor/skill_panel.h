#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Button;
class ConditionBlock;
class ConditionsContainer;
class Image;
class InputField;
class SkillBlock;
class SkillListButton;
class Text;
class Toggle;

// The card editor's panel for the skills of the card being edited: a list of skill blocks, each with a button
// per setting, and beside it the list of the values of the setting whose button was pressed last.
//
// It keeps two copies of the card that it is given: the one it was opened with, which Reset goes back to,
// and the working one, which every change edits and which the editor takes back when the panel closes.
class SkillPanel : public Component {
 public:
  enum class OptionType {
    None = -1,
    Targeting,
    Side,
    ConditionType,
    CompareItem,
    ItemOrigin,
    CompareParameter,
    CompareOperation,
    ActionType,
    SelectMethod,
    ConditionsRelation,
    Count
  };

  // The title term of a type's list and the number of its values; no values for None.
  static std::string OptionListTitle(OptionType type);
  static int OptionCount(OptionType type);
  // Empty for a value outside the list.
  static std::string GetSkillDataSettingString(OptionType type, int value);

  void Describe(Binder& binder) override;

  void InitSkillPanel(const CardData& card);
  void ClearContent();
  bool holdsCard() const { return tempCardData_.has_value(); }
  // Only while it holds a card.
  const CardData& GetTempCardData() const { return *tempCardData_; }
  CardData& workingCard() { return *tempCardData_; }

  // Lists the values of a setting for the pressed button of that skill and condition.
  void SkillPanelButtonOnClick(OptionType type, Ref<Node> pressed, int skillIndex, int conditionIndex);
  // The value at that position of the list, for the pressed button.
  void OptionButtonOnClick(int index);
  void RemoveAllOptionButton();

  void ResetOnClick();
  void DeleteAllSkillOnClick();

  // What the blocks report of their fields.
  void HasConditionToggle(int skillIndex, bool on);
  void AddCondition(int skillIndex);
  void OnConditionInfoValueChange(int skillIndex, int conditionIndex, const std::string& text);
  void OnActionValueChange(int skillIndex, const std::string& text);

  void AdjustScrollContentSize();
  void AdjustOptionScrollContentSize();

  int optionCount() const { return optionScrollContent_->childCount(); }
  Ref<Node> optionScrollContent() const { return optionScrollContent_; }
  const std::vector<Ref<SkillListButton>>& skillListButtons() const { return skillListButtons_; }

 private:
  // Opens again the lists that are open, so that their blocks show the working card.
  void RefreshOpenLists();

  Ref<Node> scrollContent_;
  Ref<Node> optionScrollContent_;
  Ref<Text> optionTypeText_;
  Template optionsTemplate_;
  std::vector<Ref<SkillListButton>> skillListButtons_;
  // The optional card lists are absent while the panel is closed.
  std::optional<CardData> cardData_;
  std::optional<CardData> tempCardData_;
  Ref<Node> pressedButton_;
  int currentSkillIndex_ = -1;
  int currentConditionIndex_ = -1;
  OptionType currentOptionType_ = OptionType::None;
};

// A folder of skills: opening it shows a block for each skill of the working card, and a button that adds
// one.
class SkillListButton : public Component {
 public:
  void Describe(Binder& binder) override;

  void SkillListButtonOnClick();
  void AddNewSkillOnClick();
  void SkillDeleteOnClick(int index);
  void ClearSkillListButtonChild();
  void UpdateSkillCount();
  bool isOpen() const { return isOpen_; }
  const std::vector<Ref<SkillBlock>>& blocks() const { return myChildObjects_; }
  SkillPanel& skillPanel() const { return *skillPanel_; }

 private:
  Ref<SkillBlock> AddBlock(int siblingIndex, int skillIndex);

  Ref<Node> scrollContentTransform_;
  Ref<SkillPanel> skillPanel_;
  Ref<Image> fileImage_;
  Sprite fileOpenSprite_;
  Sprite fileCloseSprite_;
  Ref<Text> skillCount_;
  Template skillBlockTemplate_;
  Template addNewSkillButtonTemplate_;
  bool isOpen_ = false;
  std::vector<Ref<SkillBlock>> myChildObjects_;
  Ref<Node> addNewSkillBtn_;
};

// A button of a block or of a condition that lists the values of its setting.
class SkillBlockButton : public Component {
 public:
  void Describe(Binder& binder) override;
  void OnClick();
  void SetCaption(const std::string& text);
  std::string caption() const;
  // Greys the button out with the text that says that it is not needed, and gives it back its caption.
  void SetToNoNeed();
  void ResetButton();

  SkillPanel::OptionType optType = SkillPanel::OptionType::None;
  std::string originalText;

 private:
  Ref<Text> btnText_;
};

// One skill of the open list.
class SkillBlock : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateUI(SkillListButton& listButton, const SkillData& skill, int index);
  void UpdateSkillIndex(int index);
  int skillIndex() const { return skillIndex_; }
  SkillListButton& listButton() const { return *skillListButton_; }
  ConditionsContainer& conditions() const { return *conditionsContainer_; }

  void SkillBlockButtonOnClick(SkillBlockButton& pressed);
  void ConditionButtonOnClick(SkillPanel::OptionType type, int conditionIndex, Ref<Node> pressed);
  void SkillDeleteOnClick();
  void ActionInfoOnChange(const std::string& text);

 private:
  Ref<SkillBlockButton> targetButton_;
  Ref<SkillBlockButton> sideButton_;
  Ref<SkillBlockButton> selectMethodButton_;
  Ref<SkillBlockButton> condditionRelationButton_;
  Ref<SkillBlockButton> actionButton_;
  Ref<ConditionsContainer> conditionsContainer_;
  Ref<InputField> actionInfoInputField_;
  Ref<Text> title_;
  Ref<SkillListButton> skillListButton_;
  int skillIndex_ = -1;
};

// The conditions of one block, behind a has-conditions toggle.
class ConditionsContainer : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateWithData(const SkillData& skill);
  void HasConditionToggle(bool on);
  void AddNewBtnOnClick();
  int conditionCount() const;
  ConditionBlock& condition(int index) const;

 private:
  Ref<ConditionBlock> AddBlock(int siblingIndex);
  void AddNewButton();
  void RemoveAll();

  Ref<Node> container_;
  Template condTemplate_;
  Ref<Toggle> condToggle_;
  Template addNewBtnTemplate_;
  Ref<Node> addNewBtn_;
  bool ignoreToggle_ = false;
};

// One condition of a skill.
class ConditionBlock : public Component {
 public:
  void Describe(Binder& binder) override;

  void Init();
  void InitWithData(const SkillData::SkillCondition& condition);
  void UpdateButtonsUI(const SkillData::SkillCondition& condition);
  // Items that need no origin and no parameter grey out those two buttons.
  void SelectCompareItem(int item);
  void ConditionCompareInfoChanged(const std::string& text);
  int conditionIndex() const { return conditionIndex_; }
  SkillBlockButton& button(SkillPanel::OptionType type) const;

 private:
  Ref<SkillBlockButton> conditionTypeBtn_;
  Ref<SkillBlockButton> compareItemBtn_;
  Ref<SkillBlockButton> itemOriginBtn_;
  Ref<SkillBlockButton> compareParamBtn_;
  Ref<SkillBlockButton> compareOpBtn_;
  Ref<InputField> compareInfo_;
  Ref<Text> title_;
  int conditionIndex_ = 0;
};

// A value of the option list.
class OptionButton : public Component {
 public:
  void Describe(Binder& binder) override;
  void OptionButtonOnClick();

  Ref<SkillPanel> mySkillPanel;
};

}  // namespace gemward
