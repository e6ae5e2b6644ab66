#pragma once

#include "engine/assets/asset_types.h"
#include "game/match/side.h"

namespace gemward {

class Animator;
class CanvasGroup;
class Image;
class RankBadge;
class Text;

// The versus screen before a match. It ends by revealing the board and calling GameSceneMgr::InitialDraw.
class ChampIntro : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetChampFrame(const Sprite& frame);
  // Shows the match's two players, and starts.
  void LoadPlayerInfo();

  // A match that is restored takes these two in place of the intro.
  void ShowBattleState();
  Tween FadeOutShade(float seconds);

 private:
  struct PlayerView {
    void Describe(Binder& binder);

    Ref<Text> name;
    Ref<Text> title;
    Ref<Text> champName;
    Ref<RankBadge> rank;
    Ref<Image> champImage;
    Ref<Image> champFrame;
    Ref<CanvasGroup> playFirstCG;
  };

  // Events of its clip.
  void StartShowingWhoPlayFirst();
  void OnChampionIntroAnimationEnded() { StartRoutine(RevealBoard()); }
  void PlaySFX(const std::string& name);

  Routine RevealBoard();

  PerSide<PlayerView> players_;
  Ref<Animator> anim_;
  Ref<CanvasGroup> shade_;
  float whoPlayerFirstShowSpd_ = 0;  // both in seconds
  float canvasFadeOutSpd_ = 0;
};

}  // namespace gemward
