#pragma once

#include <array>
#include <map>

#include "engine/scene/component.h"

namespace gemward {

class Animator;
class Button;
class Text;

// A trial of a draw rule for card packs, on made-up names: a pool for each tier, a rate for each tier, draws
// without putting back, and the rate of an emptied tier handed on to the next tier that still has one. It
// touches nothing but its own lists; the shop's packs do not use it.
class DrawCardManager : public Component {
 public:
  enum class Tier { Common, Rare, SuperRare, UltraRare, Legendary, Count };
  static constexpr int kTierCount = static_cast<int>(Tier::Count);

  void Describe(Binder& binder) override;

  void StartANewDraw();
  // Empty once nothing can be drawn.
  std::string RandomDrawCard();
  void CalculateDropRate();

  float finalRate(Tier tier) const { return finalRates_[static_cast<int>(tier)]; }
  const std::vector<std::string>& pool(Tier tier) const { return pools_[static_cast<int>(tier)]; }
  // As the scene configures them, in percent.
  void SetRates(std::array<float, kTierCount> rates) { rates_ = rates; }

 private:
  void Start() override;
  void BuildPool();
  void AddCardToPool(const std::string& tierKey, int copies, std::vector<std::string>& pool);

  int maxDrawCard_ = 0;
  float commonDropRate_ = 0, rareDropRate_ = 0, superRareDropRate_ = 0, ultraRareRate_ = 0,
        legendaryDropRate_ = 0;
  std::vector<Ref<Text>> cardTexts_;

  std::array<float, kTierCount> rates_{};
  std::map<std::string, std::vector<std::string>> givenDrawPool_;
  std::array<std::vector<std::string>, kTierCount> pools_;
  std::array<float, kTierCount> finalRates_{};
};

// The box that opens before the draw shows.
class DrawCardBoxOpen : public Component {
 public:
  void Describe(Binder& binder) override;
  void OpenOnPress();
  void BoxOpened();

 private:
  Ref<Button> button_;
  Ref<Animator> cameraAnimator_;
  Ref<Animator> drawCardBoxAnimator_;
};

}  // namespace gemward
