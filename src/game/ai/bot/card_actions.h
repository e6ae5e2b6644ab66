#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/ai/bot/bot_action.h"
#include "game/ai/bot/bot_types.h"
#include "game/ai/bot/card_metadata.h"

namespace gemward {
class Card;
}

namespace gemward::bot {

// Puts a hand card into the mana zone: past `checkManaCountX` only while the player is `checkManaCountY` gems
// ahead, and only with `checkHandCardX` cards in hand or more.
class AddManaAction : public Cloneable<AddManaAction, ActionBase> {
 public:
  struct CardIdListByMana {
    void Describe(Binder& binder);

    int minMana = 0;
    int maxMana = 0;
    bool isBlackList = false;
    std::vector<std::string> cardIdList;
  };

  void Describe(Binder& binder) override;
  bool CanDoAction() override;
  bool CheckCondition() const;
  Ref<Card> GetTargetCard() const;

  Ref<Card> _selectedCard;
  int checkManaCountX = 0;
  int checkManaCountY = 0;
  int checkHandCardX = 0;
  // Configured, and not part of the choice.
  int checkHandCardY = 0;
  std::vector<CardIdListByMana> cardIdList;

 protected:
  void OnTurnStart() override { _selectedCard = nullptr; }
  bool MakeMove() override;
};

// Casts the best spell whose effect carries the tags asked for.
class CastSpellAction : public ActionBase {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;
  int selectedCardCost() const;

  SideOption side = SideOption::Any;
  TargetType targetType = TargetType::None;
  bool isFuzzySkillTag = true;
  std::vector<SkillTagType> skillTag;
  int score = 0;
  Ref<Card> selectedCard;
  std::vector<Ref<Node>> selectedTargetGO;

 protected:
  bool MakeMove() override;
  void ClearChoice() override;
};

// Is considered only `percentage` percent of the times that it is asked.
class CastSpellByPercentage : public Cloneable<CastSpellByPercentage, CastSpellAction> {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;

  float percentage = 50;
};

// Evolves a pawn when it can, else summons the strongest minion that the mana allows, preferring a pair of
// cards that spends the mana best.
class SummonReleaseAction : public Cloneable<SummonReleaseAction, ActionBase> {
 public:
  enum class ActionType { None, Summon, Release };
  struct SummonMinionCondition_1 {
    void Describe(Binder& binder);

    int pawnCountDifferent = 0;
    int handCardDifferent = 0;
  };

  void Describe(Binder& binder) override;
  bool CanDoAction() override;
  std::optional<CardScoreData> GetReleaseCard(std::vector<CardScoreData> candidates) const;
  std::optional<CardScoreData> GetSummonCard(std::vector<CardScoreData> candidates) const;

  ActionType actionType = ActionType::None;
  SummonMinionCondition_1 summonMinionCondition_1;
  Ref<Card> _selectedCard;
  int _placeIndex = 0;
  Creatures _selectedTarget;

 protected:
  void OnTurnStart() override { ClearChoice(); }
  bool MakeMove() override;
  void ClearChoice() override;
};

}  // namespace gemward::bot
