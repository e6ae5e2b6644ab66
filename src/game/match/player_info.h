#pragma once

#include <string>
#include <vector>

#include "game/data/cards/card_data.h"
#include "game/match/arc_flight.h"
#include "game/match/side.h"

namespace gemward {

class ManaBar;
class Text;

// What one side of a match has besides its hand, its deck and its creatures: mana, shields, graveyard,
// fatigue and coins. The random lookups are for the acting client only; the other one is told their outcome.
//
// For a lookup by category, hand one of the id lists to ActionCategory.
class PlayerInfo : public Component {
 public:
  using CardIds = std::vector<std::string>;

  static constexpr int kMaxMana = 10;

  void Describe(Binder& binder) override;

  // Mana.
  int GetMaxManaCount() const;
  int GetUsableManaCount() const;
  int GetUsedManaCount() const { return GetMaxManaCount() - GetUsableManaCount(); }
  bool IsManaFull() const { return GetMaxManaCount() >= kMaxMana; }
  int GetManaCountOf(CardData::Nature nature) const;
  bool HaveCertainManaNature(CardData::Nature nature) const { return GetManaCountOf(nature) > 0; }
  CardIds GetManaCardIdList() const;
  // Both are false when the mana is full. A crystal that is not shown waits for an effect of the mana zone.
  bool AddMaxAndUsableManaCount(const CardData& card, bool showMana, bool isMainAction);
  bool AddMaxManaCount(const CardData& card, bool isMainAction);
  // Spending takes from the left, and recharging gives back from the right.
  void UseMana(int amount);
  void RechargeMana(int amount = kMaxMana);
  void RemoveMana(int index);
  void RemoveAllMana();
  void SetManaHighlight(int amount);

  // The number shown on the deck.
  int GetDeckCardCount() const { return cardCount_; }
  void SetDeckCardCount(int count);
  void ChangeCardCount(int amount) { SetDeckCardCount(cardCount_ + amount); }

  // Shields. ChangeShieldCount changes what is shown, and goes with a change of the list.
  int GetShieldCount() const { return shieldCount_; }
  const CardIds& GetShieldCardIdList() const { return shieldCardIdList_; }
  // Empty for -1.
  std::string GetShieldCardIdByIndex(int index) const;
  // -1 without shields, and the first one for a side whose shuffling is blocked.
  int GetRandomShieldIndex() const;
  void SetShieldCardIdList(CardIds ids);
  void AddCardIdToShield(std::string cardId);
  void RemoveShieldCardIdAt(int shieldIndex);
  void SetShieldInitCount(int amount, bool showDisplay);
  void ChangeShieldCount(int amount, bool showEffect);
  // Flies a shield from a world point to the champion. It holds the match until it ends.
  Routine GenerateShieldFromPosCoroutine(Vec3 start, float delay = 0, Action onBegin = {});

  // The graveyard and the cards that are out of the game, oldest first.
  const CardIds& GetGraveyardIdList() const { return graveyardIdList_; }
  int GetGraveyardCount() const { return static_cast<int>(graveyardIdList_.size()); }
  int GetSpecificGraveyardIndex(std::string_view cardId, bool isRandom) const;
  void SetGraveyardIdList(CardIds ids);
  void AddToGraveyardIdList(std::string cardId);
  void RemoveFromGraveyardIdListByIndex(int index);
  const CardIds& GetOutOfGameIdList() const { return outOfGameIdList_; }
  void SetOutOfGameIdList(CardIds ids) { outOfGameIdList_ = std::move(ids); }
  void AddToOutOfGameIdList(std::string cardId) { outOfGameIdList_.push_back(std::move(cardId)); }

  int GetFatigueCount() const { return fatigueCount_; }
  void SetFatigueCount(int count) { fatigueCount_ = count; }
  // The new count is the damage of that draw.
  int AddFatigueCount() { return ++fatigueCount_; }

  // Silver coins won in this match. They stay at 0 in a mode that gives none.
  int GetCoinAmount() const { return coinAmount_; }
  void SetCoinAmount(int amount);
  void AddCoin(int amount);
  void RemoveCoin(int amount) { SetCoinAmount(coinAmount_ - amount); }

  // The count beside the bar, of the gems that the bar shows: a gem on its way counts once it arrives.
  void ShowMana();

  Side side = Side::Mine;
  Ref<ManaBar> manaBar;

 private:
  void Start() override;
  bool AddCrystal(const CardData& card, bool isUsable, bool isVisible, bool isMainAction);
  void ShowGraveyard();

  Ref<Text> cardCountText_;
  Ref<Text> manaText_;
  std::string manaFormat_;
  ArcFlight shieldFlight_;
  Template shieldProjectile_;
  Template shieldHit_;

  CardIds shieldCardIdList_;
  CardIds graveyardIdList_;
  CardIds outOfGameIdList_;
  int cardCount_ = 0;
  int shieldCount_ = 0;
  int shieldInitCount_ = 0;
  int fatigueCount_ = 0;
  int coinAmount_ = 0;
};

}  // namespace gemward
