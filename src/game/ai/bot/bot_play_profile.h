#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/ai/bot/bot_action.h"
#include "game/data/cards/status_type.h"

namespace gemward {
class Champion;
class Pawn;
}  // namespace gemward

namespace gemward::bot {

class AddManaAction;
class BotAIControllerV3;
class CastSpellAction;
class DeckMetadata;
class PawnAttack;
class SummonReleaseAction;
class UseChampSkillAction;

// How a bot plays its turn, and what it sees of the board. A match plays on a copy of its own, which holds
// the turn as it goes.
class BotPlayProfile : public DataAsset {
 public:
  using Pawns = std::vector<Ref<Pawn>>;

  virtual std::shared_ptr<BotPlayProfile> Clone() const = 0;
  virtual void OnTurnStart() = 0;
  // The action of the first step from the present one on that can act, or none when the turn should end.
  virtual ActionBase* NextAction() = 0;
  // After each action, with whether its move was accepted.
  virtual void OnActionEnd(bool madeMove) = 0;

  int GetBotMaxManaCount() const;
  int GetPlayerMaxManaCount() const;
  int GetBotUsableManaCount() const;
  int GetBotHandCardCount() const;
  int GetPlayerHandCardCount() const;
  Champion& GetBotChamp() const;
  Champion& GetPlayerChamp() const;
  int GetBotChampHp() const;
  int GetPlayerChampHp() const;
  Pawns GetBotPawns() const;
  Pawns GetPlayerPawns() const;

  BotAIControllerV3* botAIController = nullptr;
  // What it knows of its deck's cards; none leaves it to aim them at random.
  std::shared_ptr<DeckMetadata> deckMetadata;
};

// A turn of twelve steps: champion skill, spells, mana, champion skill and spells, summon or evolve, champion
// skill and spells, attacks, a last champion skill and spells, and the end. A step that acts is looked at
// again until it cannot; a change in the number of pawns starts again from the first.
class BotPlayProfile_1 : public BotPlayProfile {
 public:
  enum class ActionStep {
    None,
    UseChampSkill_BeforeAddMana,
    CastSpell_BeforeAddMana,
    AddMana,
    UseChampSkill_BeforeSummon,
    CastSpell_BeforeSummon,
    SummonRelease,
    UseChampSkill_AfterSummon,
    CastSpell_AfterSummon,
    PawnAttack,
    UseChampSkill_AfterPawnAttack,
    CastSpell_AfterPawnAttack,
    EndTurn,
  };
  using CastList = std::vector<std::shared_ptr<CastSpellAction>>;

  void Describe(Binder& binder) override;
  std::shared_ptr<BotPlayProfile> Clone() const override;
  void OnTurnStart() override;
  ActionBase* NextAction() override;
  void OnActionEnd(bool madeMove) override;

  // Those that can act, by score and then by the cost of their card.
  static std::vector<CastSpellAction*> CanDoCastSpellAction(const CastList& list);

  ActionStep _currStep = ActionStep::None;
  int _tempPawnCount = 0;
  std::shared_ptr<AddManaAction> addManaAction;
  std::shared_ptr<UseChampSkillAction> useChampSkillAction_BeforeAddMana;
  std::shared_ptr<UseChampSkillAction> useChampSkillAction_BeforeSummon;
  std::shared_ptr<UseChampSkillAction> useChampSkillAction_AfterSummon;
  std::shared_ptr<UseChampSkillAction> useChampSkillAction_AfterPawnAttack;
  CastList castSpell_BeforeAddMana;
  CastList castSpell_BeforeSummon;
  CastList castSpell_AfterSummon;
  CastList castSpell_AfterPawnAttack;
  std::shared_ptr<SummonReleaseAction> summonReleaseAction;
  std::shared_ptr<PawnAttack> pawnAttackAction;

 private:
  // The action that the step would run now, if it can act.
  ActionBase* ActionAt(ActionStep step);
  std::vector<ActionBase*> AllActions() const;
  int PawnCount() const;
};

}  // namespace gemward::bot
