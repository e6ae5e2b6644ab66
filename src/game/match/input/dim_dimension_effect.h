#pragma once

#include <map>

#include "engine/widgets/sorting_group.h"

namespace gemward {

class CanvasGroup;

// Fades a shade over the battle, and lifts objects onto the shade's sorting layer for as long as it shows.
class DimDimensionEffect : public Component {
 public:
  enum class EffectState { Stop, FadeIn, Playing, FadeOut };

  void Describe(Binder& binder) override;

  // What an earlier use had lifted drops back first.
  void StartEffect();
  void AddObjectToDimension(Node& object);
  // From the present darkness.
  void StopEffect() { currState_ = EffectState::FadeOut; }

  EffectState currState() const { return currState_; }

 private:
  void Update() override;
  void DropObjects();

  Ref<SortingGroup> myCanvas_;
  Ref<CanvasGroup> targetCanvasGroup_;
  float fadeInDuration_ = 0.5f;
  float fadeOutDuration_ = 0.5f;

  EffectState currState_ = EffectState::Stop;
  std::map<Ref<SortingGroup>, SortingLayer> originSortingLayers_;
};

}  // namespace gemward
