/*
 * Simulates drawing cards from a limited pool and logs how the tier rates shift as it empties.
 * Start makes up the names, fills one pool per tier and works out the first rates, so it must run
 * before a draw. Each draw picks a tier by its rate, takes one random entry out of that tier's
 * pool and recalculates the rates. A second component triggers the box and camera animations
 * around it.
 */
#include "game/tools/draw_rates/draw_card_manager.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(DrawCardManager);
REGISTER_TYPE(DrawCardBoxOpen);

namespace {

using Tier = DrawCardManager::Tier;

// The made-up cards of each tier: a name format, how many names, and how many copies of each in the pool.
struct TierCards {
  const char* key;
  const char* format;
  int names;
  int copies;
};

// Ordered as the tiers are numbered, from common to legendary, since pools and rates are indexed
// alike. Names count from 0, and Common puts 70 * 4 = 280 entries in its pool.
constexpr TierCards kTiers[] = {{"Common", "Common{}", 70, 4},
                                {"Rare", "Rare{}", 35, 4},
                                {"SuperRare", "Super Rare{}", 20, 4},
                                {"UltraRare", "Ultra Rare{}", 15, 2},
                                {"Legendary", "Legendary{}", 10, 1}};

}  // namespace

void DrawCardManager::Describe(Binder& binder) {
  FIELDS(maxDrawCard_, commonDropRate_, rareDropRate_, superRareDropRate_, ultraRareRate_, legendaryDropRate_,
         cardTexts_);
  METHOD(StartANewDraw);
}

void DrawCardManager::Start() {
  rates_ = {commonDropRate_, rareDropRate_, superRareDropRate_, ultraRareRate_, legendaryDropRate_};
  for (const TierCards& tier : kTiers) {
    std::vector<std::string>& names = givenDrawPool_[tier.key];
    for (int i = 0; i < tier.names; ++i) names.push_back(fmt::format(fmt::runtime(tier.format), i));
  }
  BuildPool();
  CalculateDropRate();
}

void DrawCardManager::BuildPool() {
  for (int tier = 0; tier < kTierCount; ++tier) {
    if (givenDrawPool_.contains(kTiers[tier].key))
      AddCardToPool(kTiers[tier].key, kTiers[tier].copies, pools_[tier]);
  }
}

void DrawCardManager::AddCardToPool(const std::string& tierKey, int copies, std::vector<std::string>& pool) {
  for (const std::string& name : givenDrawPool_.at(tierKey)) {
    for (int copy = 0; copy < copies; ++copy) {
      pool.push_back(name);
      LogDebug("{}", name);
    }
  }
}

// Starts from the configured rates each time, so earlier shifts do not pile up. An empty tier
// gives its rate to the first other tier with a rate above 0: at 50, 25, 15, 8 and 2, an empty
// Legendary makes Common 52. If the receiver is empty too, its own turn passes the sum on.
void DrawCardManager::CalculateDropRate() {
  finalRates_ = rates_;
  for (int tier = 0; tier < kTierCount; ++tier) {
    if (!pools_[tier].empty()) continue;
    for (int other = 0; other < kTierCount; ++other) {
      if (other == tier || finalRates_[other] == 0) continue;
      finalRates_[other] += finalRates_[tier];
      break;
    }
    finalRates_[tier] = 0;
  }
}

std::string DrawCardManager::RandomDrawCard() {
  const float roll = Random::Cosmetic().Value() * 100;
  // From the rarest tier to the most common, each reaching as far as the rates before it and its own.
  std::optional<int> chosen;
  float reach = 0;
  for (int tier = kTierCount - 1; tier >= 0 && !chosen; --tier) {
    reach += finalRates_[tier];
    // A tier at rate 0 is skipped even for a roll of exactly 0. With Legendary 2 and Ultra Rare 8,
    // a roll of 7 misses 2 and falls within 10, so Ultra Rare is chosen.
    if (finalRates_[tier] != 0 && roll <= reach) chosen = tier;
  }
  if (!chosen || pools_[*chosen].empty()) {
    CalculateDropRate();
    return {};
  }
  std::vector<std::string>& pool = pools_[*chosen];
  const int index = Random::Cosmetic().Index(pool);
  std::string name = std::move(pool[index]);
  // Only this one copy leaves the pool; the other copies of the name can still be drawn.
  pool.erase(pool.begin() + index);
  CalculateDropRate();
  return name;
}

void DrawCardManager::StartANewDraw() {
  for (int i = 0; i < maxDrawCard_; ++i) {
    const std::string name = RandomDrawCard();
    if (name.empty()) {
      LogDebug("All cards are drawn");
    } else {
      LogDebug("Draw card: {}", name);
    }
    // Draws beyond the number of text fields still use up cards, and an empty name blanks its
    // field.
    if (i < std::ssize(cardTexts_)) cardTexts_[i]->SetText(name);
  }
  LogDebug("Common drop rate: {}%", finalRate(Tier::Common));
  LogDebug("Rare drop rate: {}%", finalRate(Tier::Rare));
  LogDebug("Super Rare drop rate: {}%", finalRate(Tier::SuperRare));
  LogDebug("Ultra Rare drop rate: {}%", finalRate(Tier::UltraRare));
  LogDebug("Legendary drop rate: {}%", finalRate(Tier::Legendary));
  LogDebug("========");
}

void DrawCardBoxOpen::Describe(Binder& binder) {
  FIELDS(button_, cameraAnimator_, drawCardBoxAnimator_);
  METHOD(OpenOnPress);
  METHOD(BoxOpened);
}

void DrawCardBoxOpen::OpenOnPress() {
  drawCardBoxAnimator_->SetTrigger("OpenBox");
  button_->interactable = false;
}

void DrawCardBoxOpen::BoxOpened() {
  LogDebug("Box Opened");
  cameraAnimator_->SetTrigger("BoxOpened");
}

}  // namespace gemward
