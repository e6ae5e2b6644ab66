/*
 * Show makes the panel and starts Play, which loads the pictures, dims the battle and runs the
 * pages one after another. PlayPage offers a line and waits on canClick_, which OnPanelTouch
 * clears, so touches drive the routine through that one flag. The end of Play and a call from
 * outside both arrive at ClosePanel, which stops the routines, fades the panel out and then
 * reports through onClose_.
 */
#include "game/match/dialogue/dialogue_panel_controller.h"

#include <boost/algorithm/string/replace.hpp>

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/motion/animator.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/dialogue/dialogue_side.h"
#include "game/online/match/game_room_manager.h"

namespace gemward {
namespace {

using Position = DialogueItem::DialogueCharPosition;

constexpr char kPictureBundle[] = "story_ingame";
constexpr float kDimAlpha = 0.94f;
constexpr float kDimSeconds = 0.35f;
constexpr float kBackgroundInSeconds = 0.5f;
constexpr float kLeaveSeconds = 0.7f;
constexpr float kFadeOutSeconds = 0.3f;

// Those that the current language has words for.
std::vector<std::string> LinesOf(const DialogueItem& page) {
  std::vector<std::string> lines;
  for (const std::string& key : page.textList) {
    std::string line = Localization::Get().Find("StoryScript/" + key).value_or("");
    // A key without a translation and one whose text is only white space are treated alike: the
    // line is dropped and costs no touch.
    if (line.find_first_not_of(" \t\r\n") != std::string::npos) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

REGISTER_TYPE(DialoguePanelController);

Ref<DialoguePanelController> DialoguePanelController::Show(DialogueData dialogue, Action onClose,
                                                           bool canSkip) {
  auto panel = Instantiate<DialoguePanelController>(Assets::Get().builtIn().LoadTemplate("DialoguePanel"));
  panel->Init(std::move(dialogue), std::move(onClose), canSkip);
  return panel;
}

std::string DialoguePanelController::ScenarioFormatter(std::string line) {
  const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  const Ref<GameRoomManager> room = GameRoomManager::instance;
  // The player's name goes in last, so a tag such as [PlayerTitle] inside the name stays plain
  // text.
  boost::replace_all(line, "[MyChampName]",
                     room ? Translate("Hero/" + room->myPlayerData.champID + "_Name") : "");
  if (line.find("[PlayerTitle]") != std::string::npos)
    boost::replace_all(line, "[PlayerTitle]", profile.GetPlayerTitle());
  // The line is rich text, in which a name must open no tag.
  boost::replace_all(line, "[PlayerName]", boost::replace_all_copy(profile.playerName, "<", "\u2039"));
  return line;
}

void DialoguePanelController::Describe(Binder& binder) {
  FIELDS(canvasGroup_, bgDim_, skipBtn_, bgGroup_, bgImg_, bgNameText_, left_, right_, narrator_);
  METHOD(OnPanelTouch);
  METHOD(ClosePanel);
}

void DialoguePanelController::Init(DialogueData dialogue, Action onClose, bool canSkip) {
  onClose_ = std::move(onClose);
  skipBtn_->SetActive(canSkip || IsDevelopBuild());
  StartRoutine(Play(std::move(dialogue)));
}

// Holds the dialogue by value, since the loops keep references to its pages across co_await.
Routine DialoguePanelController::Play(DialogueData dialogue) {
  for (const DialogueItem& page : dialogue.dialogueItems) {
    // Loaded ahead of the first page, so that PlayPage and TakeTheFloor can look pictures up in
    // cachedImgDict_ without waiting.
    co_await LoadPicture(page.bgImgName);
    for (const DialogueChar& character : page.chars) co_await LoadPicture(character.imgName);
  }
  co_await bgDim_->FadeTo(kDimAlpha, kDimSeconds);

  for (const DialogueItem& page : dialogue.dialogueItems) co_await PlayPage(page);

  for (const Ref<DialogueSide>& side : {left_, right_, narrator_}) side->Close();
  if (haveBg_) bgGroup_->Play("Close");
  co_await Seconds(kLeaveSeconds);
  ClosePanel();
}

Routine DialoguePanelController::LoadPicture(std::string name) {
  // The result is stored whatever it is, so a picture shared by several pages or characters is
  // requested once.
  if (name.empty() || cachedImgDict_.contains(name)) co_return;
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>(name, kPictureBundle);
  co_await load;
  cachedImgDict_[name] = load.asset();
}

Routine DialoguePanelController::PlayPage(DialogueItem page) {
  if (!page.bgImgName.empty()) co_await ShowBackground(page.bgName, cachedImgDict_[page.bgImgName]);

  const Ref<DialogueSide> side = SideOf(page);
  const std::vector<std::string> lines = LinesOf(page);
  // A page without a side or without words leaves the portraits and the dimming of the page before
  // as they are.
  if (side && !lines.empty()) TakeTheFloor(*side, page);
  for (const std::string& line : lines) {
    if (side) side->Say(ScenarioFormatter(line));
    // Touches are not saved up: one made during an animation only clears a flag that is set again
    // here.
    canClick_ = true;
    co_await Until([this] { return !canClick_; });
  }

  // leaveBothSide takes precedence over leaveAfterTalk and does not touch the narrator's plate,
  // even when the narrator has just spoken.
  if (page.leaveBothSide) {
    left_->Close();
    right_->Close();
  } else if (page.leaveAfterTalk && side) {
    side->Close();
  }
  // Keeps the next page from opening a side whose closing animation still plays.
  co_await Until([this] { return !left_->IsClosing() && !right_->IsClosing() && !narrator_->IsClosing(); });
}

Routine DialoguePanelController::ShowBackground(std::string placeName, Sprite picture) {
  // The first picture takes 0.5 seconds to come in. From the second on, the old one leaves first,
  // which makes it 0.7 + 0.5 = 1.2 seconds.
  if (std::exchange(haveBg_, true)) {
    bgGroup_->Play("Close");
    co_await Seconds(kLeaveSeconds);
  }
  bgNameText_->SetText(placeName.empty() ? "" : Translate("StoryMap/" + placeName));
  bgImg_->sprite = picture;
  bgGroup_->Play("Show");
  co_await Seconds(kBackgroundInSeconds);
}

Ref<DialogueSide> DialoguePanelController::SideOf(const DialogueItem& page) const {
  switch (page.position) {
    case Position::Left: return left_;
    case Position::Right: return right_;
    case Position::Narrator: return narrator_;
    case Position::Middle: break;
  }
  return nullptr;
}

void DialoguePanelController::TakeTheFloor(DialogueSide& side, const DialogueItem& page) {
  // Dims the speaker's side too: ShowCharacters then replaces its portraits, and Say turns its
  // plates white again.
  left_->Dim();
  right_->Dim();
  if (page.position != Position::Narrator) {
    narrator_->Close();
    std::vector<Sprite> portraits;
    portraits.reserve(page.chars.size());
    // A picture that did not load keeps its place as an empty sprite, so index 0 stays the
    // speaker.
    for (const DialogueChar& character : page.chars) portraits.push_back(cachedImgDict_[character.imgName]);
    side.ShowCharacters(portraits, page.chars.empty() ? "" : Translate("Story/" + page.chars.front().nameKey),
                        page.actionTrigger);
  }
  if (page.showOpenAnim || !side.isOpen()) side.Open();
}

void DialoguePanelController::ClosePanel() {
  // Later calls do nothing, as when the skip button is pressed during the fade, so onClose_ runs
  // once.
  if (std::exchange(isClosingPanel_, true)) return;
  canClick_ = false;
  StopAllRoutines();
  canvasGroup_->FadeTo(0, kFadeOutSeconds).OnComplete(this, [this] { OnFinish(); });
}

void DialoguePanelController::OnFinish() {
  node().Destroy();
  if (onClose_) onClose_();
}

}  // namespace gemward
