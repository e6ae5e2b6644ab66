#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/match/input/battle_button.h"

namespace gemward {

class Image;

// One emote of the wheel.
class EmoteButton : public BattleButton {
 public:
  void Describe(Binder& binder) override;

  // An empty key shows no picture, and sends nothing.
  void Setup(std::string emoteId, const Sprite& picture);
  const std::string& GetEmoteID() const { return emoteId_; }
  void ToggleButtonSprite(bool isOn);

  void SetPressed(bool isPressed) override { ToggleButtonSprite(isPressed); }
  void OnClick() override;

 private:
  Ref<Image> emoteSpriteRenderer_;
  Ref<Image> btnSprite_;
  Sprite btnOnSprite_;
  Sprite btnOffSprite_;
  std::string emoteId_;
};

// A bubble that shows an emote for a moment, and goes.
class EmotePopObj : public Component {
 public:
  void Describe(Binder& binder) override;
  void Show(const Sprite& picture);

 private:
  Ref<Image> emoteSprite_;
  // What grows and shrinks: the picture with its bubble.
  Ref<Node> face_;
  float showDuration_ = 1.5F;
  float targetScale_ = .8F;
};

// The wheel of the emotes that the player has equipped, and the bubbles that show them over each side.
class EmotePanel : public Component {
 public:
  void Describe(Binder& binder) override;

  // From the profile's list of emote ids; buttons beyond the list keep what they had.
  void SetEmoteButtons(const std::vector<int>& emoteIds);
  void Show();
  void Hide();
  void ResetButtons();
  void CoolDown();
  // Nothing shows for a key that has no picture.
  void CreateEmotePop(const std::string& emoteId, bool isMine);
  void CreateEmotePop(const std::string& emoteId, Vec3 position);
  Vec3 GetMyEmoteShowPosition() const;
  Vec3 GetEnenyEmoteShowPosition() const;
  void OnEmoteButtonClicked(const EmoteButton& button);

  bool GetCanOpen() const { return canOpen_; }
  bool GetCanSendEmote() const { return canSendEmote_; }
  bool GetIsOpened() const { return isOpened_; }

 private:
  static constexpr float kToggleSeconds = .2F;

  Routine RunCoolDown();

  std::map<std::string, Sprite> emoteData_;
  std::vector<Ref<EmoteButton>> emoteButtons_;
  Ref<Node> content_;
  Ref<Node> myEmotePos_;
  Ref<Node> enemyEmotePos_;
  Template emotePopTemplate_;
  float emoteCooldown_ = 5;
  bool canOpen_ = true;
  bool canSendEmote_ = true;
  bool isOpened_ = false;
};

}  // namespace gemward
