#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class CanvasGroup;
class CardFileButton;
class CardForUI;
class CardFolderButton;
class Image;
class InputField;
class OptionMenu;
class SkillPanel;
class Text;

// The cards of one nature, as the editor holds them: copies of the loaded cards, which live as long as the
// editor's scene and go nowhere else.
struct CardGroupData {
  CardData::CardNatureGroup cardGroupNature = CardData::CardNatureGroup::Others;
  std::vector<CardData> cardsData;
};

// The card editor: folders of the cards by nature, a preview of the chosen card with fields that change a
// working copy of it, the skill panel, and Save, which puts a copy of the working copy into the editor's own
// group. Nothing of it reaches the loaded cards, a match, the packed content or the server.
class CardEditorManager : public Component {
 public:
  static inline Instance<CardEditorManager> instance;

  void Describe(Binder& binder) override;

  // Absent for a nature that has no group.
  CardGroupData* GroupOf(CardData::Nature nature);

  void OpenCardFile(const CardData& card, CardFileButton& button);
  void UpdateUI();
  void UpdateTypeUI();

  void ChangeName(const std::string& text);
  void ChangeCost(const std::string& text);
  void ChangeAtk(const std::string& text);
  void ChangeHp(const std::string& text);
  void ChangeDesc(const std::string& text);
  void ChangeRace0(int race);
  void ChangeRace1(int race);
  void ChangeType(int type);
  // The drop-downs of the races and the type.
  void ChooseRace0();
  void ChooseRace1();
  void ChooseType();

  void OpenSkillPanel();
  void CloseSkillPanel();
  void SaveOnClick();
  void ResetOnClick();

  const std::optional<CardData>& tempCardData() const { return tempCardData_; }
  SkillPanel& skillPanel() const { return *skillPanel_; }

 private:
  void Awake() override;
  void Start() override;
  // The text of the races of a card: its first, or both joined by " / ".
  static std::string RaceText(const CardData& card);
  void ShowRaces(const CardData& card);
  void ShowSkillCaption(const CardData& card);
  void ShowPreviewCard(const CardData& card);
  void SetNumber(Ref<Text> caption, const std::string& text, int CardData::*field);
  void ChooseRace(bool first);
  void Choose(Ref<Text> shown, std::vector<std::pair<std::string, int>> options, int current,
              std::function<void(int)> choose);

  Ref<Node> folders_;
  Ref<CardForUI> cardGO_;
  Ref<Text> cardId_, cardName_, cardRace_, cardDesc_, cardCost_, cardAtk_, cardHp_, cardSkill_;
  Ref<InputField> inputName_, inputCost_, inputAtk_, inputHp_, inputDesc_;
  Ref<Text> ddRace0_, ddRace1_, ddType_;
  Ref<OptionMenu> dropDown_;
  Ref<SkillPanel> skillPanel_;
  Ref<CanvasGroup> skillPanelGroup_;
  Color skillColor_;
  Color noSkillColor_;

  std::map<CardData::Nature, CardGroupData> groups_;
  Ref<CardFileButton> currentSelectBtn_;
  Ref<CardFileButton> lastSelectBtn_;
  std::optional<CardData> currentSelectCardData_;
  std::optional<CardData> tempCardData_;
};

// A folder of the cards of one nature, which opens into an entry for each.
class CardFolderButton : public Component {
 public:
  void Describe(Binder& binder) override;
  void CardFolderOnClick();
  bool isOpened() const { return bIsOpened_; }
  CardData::Nature nature() const { return buttonNature_; }
  const std::vector<Ref<CardFileButton>>& entries() const { return cardFileBtnList_; }

 private:
  CardData::Nature buttonNature_ = CardData::Nature::Red;
  Template cardFileBtnTemplate_;
  Ref<Node> content_;
  Ref<Image> icon_;
  Sprite closeIcon_;
  Sprite openIcon_;
  std::vector<Ref<CardFileButton>> cardFileBtnList_;
  bool bIsOpened_ = false;
};

// One card of an open folder.
class CardFileButton : public Component {
 public:
  void Describe(Binder& binder) override;
  void CardFileOnClick();
  void UpdateUI(CardGroupData& group, int index);
  void ResetColor();
  const CardData& myCardData() const { return group_->cardsData.at(index_); }

 private:
  Ref<Image> icon_;
  Ref<Text> fileName_;
  Ref<Image> buttonImage_;
  Sprite spellIconSprite_;
  Sprite monsterIconSprite_;
  Color normalColor_;
  Color pressColor_;
  CardGroupData* group_ = nullptr;
  int index_ = 0;
};

// Sizes the folder list to its rows.
class CardFolderScrollContent : public Component {
 public:
  void Describe(Binder& binder) override;
  void UpdateContentSize();

 private:
  void Start() override { UpdateContentSize(); }

  int cellSizePlusSpacing_ = 0;
};

// The start menu, whose music fades as it goes.
class CardEditorStartButton : public Component {
 public:
  void Describe(Binder& binder) override;
  void StartOnClick();

 private:
  void Start() override;

  Sound bgm_;
  Ref<CanvasGroup> startMenuCanvasGroup_;
};

}  // namespace gemward
