#pragma once

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"

namespace gemward {

class Animator;
class Image;
class ParticleSystem;

// The picture of a numbered loot box, closed or open, with its opening.
class RewardBox : public Component {
 public:
  void Describe(Binder& binder) override;

  void Setup(int id, bool isOpen);
  // Calls back when the lid has opened; at once neither with `skipAni`.
  void OpenBox(bool skipAni, Action openBoxCallBack = {});
  void ResetBox();
  // The opening calls these.
  void PlayVfx();
  void BoxOpenEvent();

 private:
  void LoadArt(int id);

  Ref<Image> bottom1, bottom2, topLeft, topRight, otherPart;
  Ref<ParticleSystem> vfx;
  Ref<Animator> animator;
  Action openBoxCallBack_;
};

}  // namespace gemward
