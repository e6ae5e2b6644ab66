#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Animator;
class Image;
class Text;
struct ChampionData;

// The banner with a champion's portrait that sweeps across the screen before its skill takes effect.
class HeroCutInAnimController : public Component {
 public:
  void Describe(Binder& binder) override;

  // The clip ends with OnAnimFinish, which calls back and destroys the banner.
  void Setup(const ChampionData& champion, bool isMine, Action callback);

 private:
  void PlayFigure();
  void OnAnimFinish();

  Ref<Animator> figureAnimator_;
  std::string animationName_ = "idle";
  Ref<Image> portrait_;
  Ref<Text> championName_;
  Ref<Text> skillName_;
  Action callback_;
};

}  // namespace gemward
