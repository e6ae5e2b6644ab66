#pragma once

#include "engine/scene/component.h"
#include "game/match/side.h"

namespace gemward {

class Animator;
class Text;

// The banner that says whose turn begins.
class Announcement : public Component {
 public:
  void Describe(Binder& binder) override;

  // Ends with the banner's animation.
  Routine Announce(Side turnOwner, int roundNum);

 private:
  void PlaySFX();
  void AnimationEnded() { isPlaying_ = false; }

  Ref<Animator> animator_;
  Ref<Text> turnText_;
  Ref<Text> roundText_;
  bool isPlaying_ = false;
};

}  // namespace gemward
