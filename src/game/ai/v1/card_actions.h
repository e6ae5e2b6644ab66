#pragma once

#include "engine/core/math.h"
#include "game/ai/v1/bot_action_base.h"

namespace gemward::v1 {

// Puts a hand card, chosen at the move, into the mana zone.
class AddMana : public Cloneable<AddMana> {
 public:
  void Describe(Binder& binder) override;
  bool InitAction(OpponentController& controller) override;

  SelectHandCardContent selectHandCard;

 protected:
  void MakeMove() override;
};

// Puts into the mana zone a card that suits the first scenario of its usable mana, preferring one of a nature
// that the zone lacks.
class AddManaByCurrentMana : public Cloneable<AddManaByCurrentMana> {
 public:
  struct ManaScenarioData {
    void Describe(Binder& binder);
    bool Applies(int mana) const;
    bool MeetsCost(const Ref<Card>& card) const;

    Vec2 manaRange;
    float useChance = 100;
    SinglePlayUtility::ListCompairType requiedLogic = SinglePlayUtility::ListCompairType::And;
    std::vector<SinglePlayUtility::CompairNumberOperation> requiedCost;
  };

  void Describe(Binder& binder) override;
  bool InitAction(OpponentController& controller) override;

  std::vector<ManaScenarioData> manaScenarioDatas;
  Ref<Card> selectedCard;

 protected:
  void MakeMove() override;
};

// Plays a hand card of its kind, with the targets that its choosers find.
class UseCardInHand : public BotActionBase {
 public:
  void Describe(Binder& binder) override;
  bool InitAction(OpponentController& controller) override;

  SelectHandCardContent selectHandCard;
  std::vector<ChooseBaordTargetOption> chooseTargetPriority;
  Ref<Card> selectedCard;
  Objects selectedTargets;

 protected:
  virtual SinglePlayModeManager::HandsCardType kind() const {
    return SinglePlayModeManager::HandsCardType::Any;
  }
  // Whether the chosen card is of the kind that the action plays.
  virtual bool Suits(const Card& card) { return true; }
  // A minion needs no target that is not there.
  virtual bool MayGoWithoutTargets() const { return false; }
};

class UseMagicCardInHand : public Cloneable<UseMagicCardInHand, UseCardInHand> {
 protected:
  SinglePlayModeManager::HandsCardType kind() const override {
    return SinglePlayModeManager::HandsCardType::Magic;
  }
  bool Suits(const Card& card) override;
  void MakeMove() override;
};

class UseEvolveCardInHand : public Cloneable<UseEvolveCardInHand, UseCardInHand> {
 public:
  bool isEvolveSpecial = false;

 protected:
  SinglePlayModeManager::HandsCardType kind() const override {
    return SinglePlayModeManager::HandsCardType::Evolve;
  }
  bool Suits(const Card& card) override;
  void MakeMove() override;
};

class UseMinionCardInHand : public Cloneable<UseMinionCardInHand, UseCardInHand> {
 public:
  bool InitAction(OpponentController& controller) override;

 protected:
  SinglePlayModeManager::HandsCardType kind() const override {
    return SinglePlayModeManager::HandsCardType::Minion;
  }
  bool MayGoWithoutTargets() const override { return true; }
  void MakeMove() override;
};

}  // namespace gemward::v1
