#include "game/menus/story/chapter/story_chapter.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "game/cards/face/card_for_ui.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/menus/story/chapter/story_difficulty.h"
#include "game/menus/story/story_manager.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

void ShowFirst(ItemIcon& icon, const std::vector<RewardData>& rewards) {
  const RewardData& reward = rewards.at(0);
  icon.Setup(reward.itemType, reward.quantity, reward.itemID);
}

}  // namespace

REGISTER_TYPE(StoryChapter);

void StoryChapter::Describe(Binder& binder) {
  FIELDS(chapterTitleText_, chapterImage_, storyDifficulyList_, championSkillPopUpObj_, champSkillContent_,
         champSkillCost_, champSkillImages_, winReward_, loseReward_, firstTimeCardObj_, firstTimeRewardText_,
         getTextObj_, infoChapterSubTitleText_, infoChapterTitleText_, infoStoryDif_);
  METHOD(OnClick);
  METHOD(ToggleChampSkillPopup);
}

void StoryChapter::SetUp(StartAction startAction, StageData stage) {
  startAction_ = std::move(startAction);
  stageData_ = std::move(stage);

  chapterTitleText_->SetTerm(stageData_.TermOf("Title"));
  chapterImage_->sprite = stageData_.picture;
  const std::optional<std::string> infoTitle = Localization::Get().Find(stageData_.TermOf("InfoTitle"));
  infoChapterTitleText_->SetText(infoTitle.value_or(chapterTitleText_->text()));
  infoChapterSubTitleText_->SetText(stageData_.Subtitle());

  const StoryManager& story = *StoryManager::instance;
  for (size_t i = 0; i < storyDifficulyList_.size(); ++i) {
    StoryDifficulty& slot = *storyDifficulyList_[i];
    slot.node().SetActive(i < stageData_.levels.size());
    if (i >= stageData_.levels.size()) continue;
    const StageData::LevelData& level = stageData_.levels[i];
    slot.Show(level, story.IsOpen(level), !story.IsPlayedStory(stageData_.id, level.level));
    slot.difToggle->onValueChanged.Set(this, [this, i](bool) {
      PlayUiSound("press");
      SelectLevel(i);
    });
  }
  SelectLevel(0);
}

void StoryChapter::SelectLevel(size_t index) {
  levelIndex_ = index;
  for (size_t i = 0; i < storyDifficulyList_.size(); ++i)
    storyDifficulyList_[i]->difToggle->SetOn(i == index, false);

  const StageData::LevelData& level = stageData_.levels.at(index);
  infoStoryDif_->Show(level, true, false);
  SetReward(level);
  SetOpponent(level.champID);
}

void StoryChapter::SetReward(const StageData::LevelData& level) {
  ShowFirst(*winReward_, level.winRewards);
  ShowFirst(*loseReward_, level.loseRewards);
  getTextObj_->SetActive(StoryManager::instance->IsWonStory(stageData_.id, level.level));

  const RewardData& prize = level.firstRewards.at(0);
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(prize.itemInfo);
  if (!card) return LogError("[StoryChapter] {} gives the unknown card {}", stageData_.id, prize.itemInfo);
  firstTimeCardObj_->InitCard(card);
  firstTimeRewardText_->SetText(
      Translate("Story/FirstReward_Format", Translate(card->NameTerm()), prize.quantity));
}

void StoryChapter::SetOpponent(const std::string& champID) {
  const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(champID);
  if (!champion) return LogError("[StoryChapter] {} names the unknown champion {}", stageData_.id, champID);
  champSkillContent_->SetTerm(champion->TermOf("Skill"));
  champSkillCost_->SetNumber(champion->manaBaseCost);
  for (const Ref<Image>& image : champSkillImages_) image->sprite = champion->skillThumbnail;
}

void StoryChapter::ToggleChampSkillPopup(bool show) {
  PlayUiSound("press");
  championSkillPopUpObj_->SetActive(show);
}

void StoryChapter::OnClick() {
  const StageData::LevelData& level = stageData_.levels.at(levelIndex_);
  startAction_(stageData_.id, level.level, level.stamina);
}

}  // namespace gemward
