#include "game/menus/story/chapter/story_chapter.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "game/cards/face/card_for_ui.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/menus/story/chapter/story_difficulty.h"
#include "game/menus/story/story_manager.h"
#include "game/menus/story/story_scene_mgr.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

// A list without any hides its icon.
void ShowFirst(ItemIcon& icon, const std::vector<RewardData>& rewards) {
  icon.node().SetActive(!rewards.empty());
  if (rewards.empty()) return;
  const RewardData& reward = rewards.front();
  icon.Setup(reward.itemType, reward.quantity, reward.itemID);
}

}  // namespace

REGISTER_TYPE(StoryChapter);

void StoryChapter::Describe(Binder& binder) {
  FIELDS(chapterTitleText_, chapterImage_, storyDifficulyList_, championSkillPopUpObj_, champSkillContent_,
         champSkillCost_, champSkillContentScrollView_, champSkillImages_, winReward_, loseReward_,
         firstTimeCardObj_, firstTimeRewardText_, getTextObj_, infoChapterSubTitleText_,
         infoChapterTitleText_, infoStoryDif_);
  METHOD(OnClick);
  METHOD(ToggleChampSkillPopup);
  METHOD(ShowAnimCallback);
  METHOD(HideAnimCallback);
}

void StoryChapter::SetUp(StartAction startAction, const StageData& stage, const StoryStageData& list) {
  stageData_ = stage;
  startAction_ = std::move(startAction);

  chapterTitleText_->SetTerm(stage.TermOf("Title"));
  const std::shared_ptr<const StorySpriteAtlas> atlas = list.FindSpriteAtlas();
  chapterImage_->sprite = StoryStageData::GetSprite(atlas.get(), &stage);
  // A stage with a subtitle has a title of its own for the frame; one without repeats the stage's title.
  if (Localization::Get().Find(stage.TermOf("InfoSubTitle"))) {
    infoChapterSubTitleText_->SetTerm(stage.TermOf("InfoSubTitle"));
    infoChapterTitleText_->SetTerm(stage.TermOf("InfoTitle"));
  } else {
    infoChapterSubTitleText_->SetText("");
    infoChapterTitleText_->SetTerm(stage.TermOf("Title"));
  }

  const StoryManager& story = *StoryManager::instance;
  for (size_t i = 0; i < storyDifficulyList_.size(); ++i) {
    StoryDifficulty& slot = *storyDifficulyList_[i];
    // The slots are reused: the last stage's choice goes, and so does its listener.
    slot.difToggle->SetOn(false, false);
    slot.node().SetActive(i < stage.levels.size());
    if (i >= stage.levels.size()) continue;
    const StageData::LevelData& level = stage.levels[i];
    slot.difToggle->onValueChanged.Set(this, [this, number = level.level, cost = level.stamina](bool isOn) {
      DifficultyToggleOnValueChanged(isOn, number, cost);
    });
    slot.Show(level, story.IsOpen(level), !story.IsPlayedStory(stage.id, level.level));
  }
  // The first level is chosen whether it is open or not. The click that opened the panel has sounded already.
  if (stage.levels.empty()) return;
  if (!storyDifficulyList_.empty()) storyDifficulyList_.front()->difToggle->SetOn(true, false);
  SelectLevel(stage.levels.front().level, stage.levels.front().stamina);
}

// One level is chosen at all times: a click on the chosen one keeps it, and choosing another lets go of the
// rest, as one group of toggles does.
void StoryChapter::DifficultyToggleOnValueChanged(bool isOn, int level, int stamina) {
  PlayUiSound("press");
  for (size_t i = 0; i < storyDifficulyList_.size() && i < stageData_.levels.size(); ++i) {
    const bool isThis = stageData_.levels[i].level == level;
    if (isThis && !isOn && level == level_) storyDifficulyList_[i]->difToggle->SetOn(true, false);
    if (!isThis && isOn) storyDifficulyList_[i]->difToggle->SetOn(false, false);
  }
  if (isOn) SelectLevel(level, stamina);
}

void StoryChapter::SelectLevel(int level, int stamina) {
  const auto chosen = std::ranges::find(stageData_.levels, level, &StageData::LevelData::level);
  if (chosen == stageData_.levels.end()) return;
  level_ = level;
  stamina_ = stamina;
  SetReward(*chosen);
  infoStoryDif_->Show(*chosen, true, false);
  SetOpponent(chosen->champID);
}

void StoryChapter::SetReward(const StageData::LevelData& level) {
  ShowFirst(*winReward_, level.winRewards);
  ShowFirst(*loseReward_, level.loseRewards);
  getTextObj_->SetActive(StoryManager::instance->IsWonStory(stageData_.id, level.level));

  const CardDataPtr card =
      level.firstRewards.empty()
          ? nullptr
          : CardDataManager::instance->GetCardDataById(level.firstRewards.front().itemInfo);
  firstTimeCardObj_->node().SetActive(card != nullptr);
  firstTimeRewardText_->node().SetActive(card != nullptr);
  if (!card)
    return LogError("[StoryChapter] level {} of {} gives no known card first", level.level, stageData_.id);
  firstTimeCardObj_->InitCard(card);
  firstTimeRewardText_->SetText(Translate("Story/FirstReward_Format", Translate(card->NameTerm()),
                                          level.firstRewards.front().quantity));
}

// The skill's text starts at its top, at rest, for every level.
void StoryChapter::SetOpponent(const std::string& champID) {
  const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(champID);
  if (!champion) return LogError("[StoryChapter] {} names the unknown champion {}", stageData_.id, champID);
  champSkillContent_->SetTerm(champion->TermOf("Skill"));
  champSkillContentScrollView_->ScrollToStart();
  champSkillCost_->SetNumber(champion->manaBaseCost);
  for (const Ref<Image>& image : champSkillImages_) image->sprite = champion->skillThumbnail;
}

void StoryChapter::ToggleChampSkillPopup(bool show) {
  PlayUiSound("press");
  championSkillPopUpObj_->SetActive(show);
  isChampionSkillPopUpOn_ = show;
}

// The button's own click is its sound.
void StoryChapter::OnClick() { startAction_(stageData_.id, level_, stamina_); }

void StoryChapter::ShowAnimCallback() {
  if (StorySceneMgr::instance) StorySceneMgr::instance->SetIsDoingAnim(false);
}

void StoryChapter::HideAnimCallback() {
  if (StorySceneMgr::instance) StorySceneMgr::instance->OnChapterHide();
  node().SetActive(false);
}

}  // namespace gemward
