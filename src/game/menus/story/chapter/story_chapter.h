#pragma once

#include "engine/scene/component.h"
#include "game/menus/story/story_data.h"

namespace gemward {

class CardForUI;
class Image;
class ItemIcon;
class ScrollView;
class StoryDifficulty;
class Text;

// The panel of one stage: its levels, and for the chosen one the rewards and the opponent's skill.
class StoryChapter : public Component {
 public:
  using StartAction = std::function<void(const std::string& id, int level, int stamina)>;

  void Describe(Binder& binder) override;

  // Fills the panel for a stage of the list, and chooses its first level.
  void SetUp(StartAction startAction, const StageData& stage, const StoryStageData& list);
  void ToggleChampSkillPopup(bool show);
  bool GetIsChampionSkillPopUpOn() const { return isChampionSkillPopUpOn_; }

 private:
  void OnClick();
  // The handler of the level toggles.
  void DifficultyToggleOnValueChanged(bool isOn, int level, int stamina);
  // The end events of the animations "ShowChapter" and "HideChapter".
  void ShowAnimCallback();
  void HideAnimCallback();
  void SelectLevel(int level, int stamina);
  void SetReward(const StageData::LevelData& level);
  void SetOpponent(const std::string& champID);

  Ref<Text> chapterTitleText_;
  Ref<Image> chapterImage_;
  std::vector<Ref<StoryDifficulty>> storyDifficulyList_;

  Ref<Node> championSkillPopUpObj_;
  Ref<Text> champSkillContent_;
  Ref<Text> champSkillCost_;
  Ref<ScrollView> champSkillContentScrollView_;
  // On the button that opens the popup, and in it.
  std::vector<Ref<Image>> champSkillImages_;
  bool isChampionSkillPopUpOn_ = false;

  Ref<ItemIcon> winReward_;
  Ref<ItemIcon> loseReward_;
  Ref<CardForUI> firstTimeCardObj_;
  Ref<Text> firstTimeRewardText_;
  Ref<Node> getTextObj_;

  // The frame that names the level while a deck is being chosen.
  Ref<Text> infoChapterSubTitleText_;
  Ref<Text> infoChapterTitleText_;
  Ref<StoryDifficulty> infoStoryDif_;

  StartAction startAction_;
  int level_ = 0;
  int stamina_ = 0;
  StageData stageData_;
};

}  // namespace gemward
