/*
 * Keeps the win and play counts by stage id and level, judges from them what is open, new or won,
 * and takes the current level into its match. GetStoryRecord fills the counts; before its first
 * reply, everything looks unplayed. To play, a caller sets the current story and then calls
 * UpdatePlayerByStoryMode, which goes through the backend's charge and OnLevelCharged to the
 * loader. That step also notes the stage id in the preferences, which lets a later record reply
 * offer the match again without another charge.
 */
#include "game/menus/story/story_manager.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/util/text.h"
#include "game/match/loaders/story_game_loader.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"

namespace gemward {
namespace {

constexpr char kRecoverStoryKey[] = "recoverStoryID";

// Without one, the player is told so.
DeckInfoPtr RequireChosenDeck() {
  const GameSaveManager& save = *GameSaveManager::instance;
  DeckInfoPtr deck = save.GetSpecificDeckInfo(save.playerProfile.currentChoosingDeckID);
  // A missing deck shows as an empty deck id, not as a null pointer. Null is what this function
  // itself returns for it.
  if (!deck->deckId.empty()) return deck;
  PopupManager::instance->ShowNotice(Translate("MainScene/StartMatch_NoDeck_text"));
  return nullptr;
}

}  // namespace

REGISTER_TYPE(StoryManager);

void StoryManager::Awake() {
  // The loader is added only when the claim to be the instance succeeds.
  if (instance.ClaimPersistent(this)) storyGameLoader_ = node().Add<StoryGameLoader>();
}

void StoryManager::GetStoryRecord(Action onDone, std::function<void(const std::string&)> onFailed) {
  const auto onReply = [this, onDone, onFailed](bool success, JsonView data) {
    if (!success || !data) {
      if (onFailed)
        onFailed(GameSparksManager::GetResultMessage(data, Translate("Menu/ConfirmNetwork_Text")));
      return;
    }
    // The counts are replaced before onDone runs, because callers judge the stages from them
    // there.
    ReadRecords(data["record"]);
    OfferResume(data["currentStory"]);
    if (onDone) onDone();
  };
  Common::BlockInput();
  GameSparksManager::instance->GetStoryRecord({this, onReply});
}

void StoryManager::ReadRecords(JsonView stories) {
  // Cleared first, so the reply replaces the old counts instead of merging with them. An entry
  // "S1" with level "2", win 1 and count 3 becomes storyRecordDict_["S1"][2] = {1, 3}; a level key
  // that isn't a number is skipped.
  storyRecordDict_.clear();
  for (const auto& [id, levels] : stories.Entries()) {
    for (const auto& [key, record] : levels.Entries()) {
      if (const std::optional<int> level = ParseInt(key))
        storyRecordDict_[std::string(id)][*level] = {record["win"].Int(), record["count"].Int()};
    }
  }
}

void StoryManager::OfferResume(JsonView currentStory) {
  const std::string id = currentStory["id"].String();
  // The backend's current story has to match the id noted on this device when the level was
  // charged. A stage that was forgotten here, or was started elsewhere, is therefore not offered.
  if (id.empty() || id != Preferences::Get().GetString(kRecoverStoryKey) || StageData::IsTutorial(id)) return;
  // The records can be fetched again while the question is still on screen; a second popup is not
  // put over it.
  if (resumeOffer_ && resumeOffer_->live()) return;
  // StartStoryMode takes its level from the current story, so this has to be set before the player
  // can answer yes.
  SetCurrentStory(id, currentStory["level"].Int());
  resumeOffer_ = ConfigDataManager::instance->ShowOverlayYesNoPopup(
      Translate("MainScene/StoryRecover_Text"), WhileAlive(this, [this] { StartStoryMode(); }),
      ForgetRecoverStory);
}

void StoryManager::ForgetRecoverStory() { Preferences::Get().Delete(kRecoverStoryKey); }

void StoryManager::SetCurrentStory(std::string id, int level) {
  currentStoryID = std::move(id);
  currentStoryLevel = level;
}

void StoryManager::UpdatePlayerByStoryMode(Action onStarted) {
  // Without a current level nothing is sent, and onStarted is not called.
  if (currentStoryID.empty() || currentStoryLevel == kNoLevel) return;
  if (!StageData::IsTutorial(currentStoryID) && !RequireChosenDeck()) return;

  // After a success the loading layer stays until the scene goes.
  const auto onReply = [this, onStarted](bool success, JsonView data) {
    // The match is set going before onStarted runs. A success that carries a message also takes
    // the loading layer away, so that the notice can be seen.
    if (success) OnLevelCharged(data);
    if (success && onStarted) onStarted();
    const std::string message = GameSparksManager::GetResultMessage(data);
    if (!success || !message.empty()) PopupManager::instance->DismissLoading();
    if (!message.empty()) PopupManager::instance->ShowNotice(message);
  };
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->UpdatePlayerBeforeStory(currentStoryID, currentStoryLevel, {this, onReply});
}

void StoryManager::OnLevelCharged(JsonView reply) {
  // Noted only after the charge has succeeded, so a refused level can't be offered for resuming.
  Preferences::Get().SetString(kRecoverStoryKey, currentStoryID);
  int64_t& recoverTime = GameSaveManager::instance->playerProfile.staminaRecoverTime;
  // The old time serves as the fallback and stays when the reply has no new one.
  recoverTime = reply["recoverTime"].Long(recoverTime);
  if (StageData::IsTutorial(currentStoryID)) return StartTutorialMode();
  StartStoryMode();
}

void StoryManager::StartStoryMode() {
  // The deck is looked up again because resuming a match gets here without passing through
  // UpdatePlayerByStoryMode.
  if (const DeckInfoPtr deck = RequireChosenDeck())
    storyGameLoader_->LoadStoryPlayGame(currentStoryID, currentStoryLevel, *deck);
}

void StoryManager::StartTutorialMode() { storyGameLoader_->LoadTutorial(currentStoryID); }

// An unknown stage or level gives zero counts, which makes it neither played nor won. The lookup
// adds no entries.
StoryManager::LevelRecord StoryManager::RecordOf(const std::string& id, int level) const {
  const auto story = storyRecordDict_.find(id);
  return story != storyRecordDict_.end() && story->second.contains(level) ? story->second.at(level)
                                                                          : LevelRecord{};
}

bool StoryManager::IsWonOneLevelStory(const std::string& id) const {
  const auto story = storyRecordDict_.find(id);
  return story != storyRecordDict_.end() &&
         std::ranges::any_of(story->second, [](const auto& level) { return level.second.winCount > 0; });
}

// With levels 1 and 2 open and 3 closed, a play of 2 is enough for true. A stage under
// maintenance, without levels or with none of them open also gives true, which keeps IsNew from
// marking something that can't be played.
bool StoryManager::IsPlayedEveryPlayableLevelStory(const std::string& id,
                                                   const std::vector<StageData::LevelData>& levels) const {
  const auto isOpen = [this](const StageData::LevelData& level) { return IsOpen(level); };
  const auto isPlayed = [&](const StageData::LevelData& level) {
    return IsOpen(level) && IsPlayedStory(id, level.level);
  };
  return IsUnderMaintenance(id) || std::ranges::none_of(levels, isOpen) ||
         std::ranges::any_of(levels, isPlayed);
}

// The requirements are alternatives: with "A" level 1 and "B" level 2 listed, a win of either
// opens the level.
bool StoryManager::IsOpen(const StageData::LevelData& level) const {
  return level.requiredStoriesIds.empty() ||
         std::ranges::any_of(level.requiredStoriesIds, [this](const auto& required) {
           return IsWonStory(required.first, required.second);
         });
}

// One open level opens the stage. Its enable flag is looked at just when it has no levels at all.
bool StoryManager::IsOpen(const StageData& stage) const {
  if (stage.levels.empty()) return stage.enable;
  return std::ranges::any_of(stage.levels,
                             [this](const StageData::LevelData& level) { return IsOpen(level); });
}

bool StoryManager::IsNew(const StageData& stage) const {
  return !stage.inPreparation && !IsPlayedEveryPlayableLevelStory(stage.id, stage.levels);
}

bool StoryManager::HasNewStage(const StoryStageData& list) const {
  return std::ranges::any_of(list.stagesData, [this](const StageData& stage) { return IsNew(stage); });
}

bool StoryManager::HasNewStage(const StoryRegionData& age) const {
  for (const auto& [region, lists] : age.storyRegionsData) {
    if (std::ranges::any_of(lists, [this](const auto& list) { return HasNewStage(*list); })) return true;
  }
  return false;
}

bool StoryManager::IsUnderMaintenance(const std::string& id) {
  return std::ranges::count(ConfigDataManager::instance->disableStoryList, id) > 0;
}

// The maintenance list belongs to ConfigDataManager but is emptied along with the player's data.
// The id noted for resuming stays in the preferences; OfferResume still compares it with the
// backend's current story.
void StoryManager::Reset() {
  ConfigDataManager::instance->disableStoryList.clear();
  storyRecordDict_.clear();
  ClearCurrentStory();
}

}  // namespace gemward
