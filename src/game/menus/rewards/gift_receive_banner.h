#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/data/items/reward_data.h"

namespace gemward {

class Button;
class CanvasGroup;
class Image;

// A strip that lists rewards as they came, without merging them. Its button destroys it.
class GiftReceiveBanner : public Component {
 public:
  // In the views' popup layer if the scene has one, else under `fallbackParent`.
  static Ref<GiftReceiveBanner> Create(Ref<Node> fallbackParent);
  // A banner for rewards of several types, and a popup with the sum for those of one.
  static void ShowRewardBanner(const std::vector<RewardData>& rewards, Ref<Node> fallbackParent);

  void Describe(Binder& binder) override;

  // It stays invisible until it is shown.
  void Setup(const std::vector<RewardData>& dataList, Action onComplete = {});
  void Show();
  void FadeOut(bool shouldDestroy);

 private:
  Ref<Image> flash_;
  Ref<Node> bg_;
  Ref<Node> icons_;
  Ref<CanvasGroup> mainGroup_, contentGroup_, buttonGroup_;
  Ref<Button> button_;
  Action onComplete_;
};

}  // namespace gemward
