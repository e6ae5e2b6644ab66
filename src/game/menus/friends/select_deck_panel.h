#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Animator;
class Button;
class CanvasGroup;
class Image;
class PlayerProfile;
class PlayerTierBadge;
class Text;

// Before a friend match: the opponent's card beside the deck picker, and the Battle button.
class SelectDeck_Panel : public Component {
 public:
  static constexpr char kTemplate[] = "SubmenuPrefab/SelectDeckPanel";

  void Describe(Binder& binder) override;

  static Ref<SelectDeck_Panel> Create(Node& parent);

  void Show(const PlayerProfile* profile, Action onBattle, Action onFadeOut);
  // Runs the fade-out action at once, not after the animation.
  void FadeOut();
  void SetupPlayerPanel(const PlayerProfile* profile);

  bool isShow() const { return isShow_; }

 private:
  void Awake() override;
  void Slide(float infoY, float tierY, float alpha);

  Ref<Animator> animator;
  Ref<Button> battleBtn;
  Ref<Node> playerInfoRoot;
  Ref<Node> playerTierRoot;
  Ref<Image> profilePicImg;
  Ref<Text> lvLabel;
  Ref<Text> nameLabel;
  Ref<Text> aliasLabel;
  Ref<Text> idLabel;
  Ref<Text> winLabel;
  Ref<Text> loseLabel;
  Ref<CanvasGroup> playerInfoBgGroup;
  Ref<CanvasGroup> fitframe;
  Ref<PlayerTierBadge> tierBadge;

  Action battlebtnOnClick;
  Action fadeOutCallBack;
  bool isShow_ = false;
};

}  // namespace gemward
