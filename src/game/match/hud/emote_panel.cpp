/*
 * Runs the emote wheel and its bubbles. SetEmoteButtons loads the picture table and gives the
 * buttons their keys; a click goes from the button to the panel around it and on to the match,
 * which gets the key alone. CreateEmotePop looks a key up in the same table, so it finds nothing
 * until SetEmoteButtons has run.
 */
#include "game/match/hud/emote_panel.h"

#include <fmt/format.h>

#include "engine/assets/binder.h"
#include "engine/motion/tween.h"
#include "engine/widgets/image.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/items/item_tables.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {

REGISTER_TYPE(EmoteButton);
REGISTER_TYPE(EmotePopObj);
REGISTER_TYPE(EmotePanel);

void EmoteButton::Describe(Binder& binder) {
  FIELDS(emoteSpriteRenderer_, btnSprite_, btnOnSprite_, btnOffSprite_);
}

void EmoteButton::Setup(std::string emoteId, const Sprite& picture) {
  emoteId_ = std::move(emoteId);
  emoteSpriteRenderer_->sprite = picture;
  // A button without a picture hides its image node, so the last emote does not stay visible.
  emoteSpriteRenderer_->node().SetActive(static_cast<bool>(picture));
}

void EmoteButton::ToggleButtonSprite(bool isOn) { btnSprite_->sprite = isOn ? btnOnSprite_ : btnOffSprite_; }

void EmoteButton::OnClick() {
  if (const Ref<EmotePanel> panel = node().GetInParents<EmotePanel>()) panel->OnEmoteButtonClicked(*this);
}

void EmotePopObj::Describe(Binder& binder) { FIELDS(emoteSprite_, face_, showDuration_, targetScale_); }

void EmotePopObj::Show(const Sprite& picture) {
  constexpr float kGrowSeconds = .5F;
  constexpr float kShrinkSeconds = .2F;
  emoteSprite_->sprite = picture;
  Node& face = *face_;
  // Starts at nothing, so that it grows from there. With the default values the bubble lives .5 +
  // 1.5 + .2 = 2.2 seconds and then destroys its own node.
  face.localScale = Vec3(0);
  Sequence(this)
      .Append(face.ScaleTo(targetScale_, kGrowSeconds).Ease(Ease::OutElastic))
      .AppendInterval(showDuration_)
      .Append(face.ScaleTo(0, kShrinkSeconds))
      .AppendCallback([this] { node().Destroy(); });
}

void EmotePanel::Describe(Binder& binder) {
  FIELDS(emoteButtons_, content_, myEmotePos_, enemyEmotePos_, emotePopTemplate_, emoteCooldown_);
}

void EmotePanel::SetEmoteButtons(const std::vector<int>& emoteIds) {
  const auto& table = BundleResourcesManager::instance->emoteListData;
  emoteData_ = table ? table->emoteDict : std::map<std::string, Sprite>();
  for (size_t i = 0; i < emoteIds.size() && i < emoteButtons_.size(); ++i) {
    // Id 7 becomes "emote_7", the key that the button later sends.
    const std::string key = fmt::format("emote_{}", emoteIds[i]);
    const auto found = emoteData_.find(key);
    if (found == emoteData_.end()) {
      emoteButtons_[i]->Setup({}, {});
    } else {
      emoteButtons_[i]->Setup(key, found->second);
    }
  }
}

void EmotePanel::Show() {
  if (!canOpen_) return;
  // Cleared at once and set again only when Hide has finished shrinking, so a second call in
  // between does nothing. isOpened_ follows later, when the wheel is at full size.
  canOpen_ = false;
  Tween::KillAll(content_);
  content_->ScaleTo(1, kToggleSeconds).OnComplete(this, [this] { isOpened_ = true; });
}

void EmotePanel::Hide() {
  isOpened_ = false;
  ResetButtons();
  // Stops a growth still under way, so that two scalings do not pull at content_ together.
  Tween::KillAll(content_);
  content_->ScaleTo(0, kToggleSeconds).OnComplete(this, [this] { canOpen_ = true; });
}

void EmotePanel::ResetButtons() {
  for (const Ref<EmoteButton>& button : emoteButtons_) button->ToggleButtonSprite(false);
}

void EmotePanel::CoolDown() { StartRoutine(RunCoolDown()); }

Routine EmotePanel::RunCoolDown() {
  canSendEmote_ = false;
  co_await Seconds(emoteCooldown_);
  canSendEmote_ = true;
}

void EmotePanel::CreateEmotePop(const std::string& emoteId, bool isMine) {
  CreateEmotePop(emoteId, isMine ? GetMyEmoteShowPosition() : GetEnenyEmoteShowPosition());
}

void EmotePanel::CreateEmotePop(const std::string& emoteId, Vec3 position) {
  const auto found = emoteData_.find(emoteId);
  // The whole table is searched, so an emote that the player has not equipped is found too.
  if (found == emoteData_.end() || !emotePopTemplate_) return;
  Instantiate(emotePopTemplate_, position, node()).Get<EmotePopObj>()->Show(found->second);
}

Vec3 EmotePanel::GetMyEmoteShowPosition() const { return myEmotePos_->position(); }
Vec3 EmotePanel::GetEnenyEmoteShowPosition() const { return enemyEmotePos_->position(); }

void EmotePanel::OnEmoteButtonClicked(const EmoteButton& button) {
  GameSceneMgr::instance->SendEmots(button.GetEmoteID());
}

}  // namespace gemward
