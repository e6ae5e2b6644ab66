/*
 * Gives statuses to the targets of a pawn's skill and records on that pawn what was given and to
 * whom. Aura::Play takes one source id, lets Spread store the pattern and hand out the statuses,
 * and may then register the pawn with the board. CreatureAura does this for creatures and leaves
 * the status itself to its subclasses, while SustainCardBuffAll does it for cards.
 */
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/skills/effects/effect_table.h"

// Statuses that last while their source pawn stays. The pawn keeps a pattern, from which the board and the
// hand make copies for those that arrive later, and takes them all back when it leaves.
namespace gemward {
namespace {

class Aura : public Skill {
  virtual void Spread(Pawn& source, int sourceId) const = 0;
  virtual void ReachLaterArrivals(Pawn& source) const = 0;

  Routine Play() override {
    // The id is taken once per play, so that the pattern and the statuses given from it carry the
    // same one.
    Spread(*sourcePawn(), SkillManager::instance->TakeStatusSourceId());
    // A skill that selects neither at random nor with All stops at the targets it has now.
    if (IsRandom() || data().selectMethod == SkillData::SelectMethod::All) ReachLaterArrivals(*sourcePawn());
    return Settle(kShortPause);
  }
};

// A creature or card may be under two auras of one pawn, but is listed once.
void List(std::vector<Ref<Node>>& list, Node& target) {
  if (std::ranges::find(list, Ref<Node>(target)) == list.end()) list.emplace_back(target);
}

class CreatureAura : public Aura {
  virtual StatusPtr MakeStatus(int sourceId) const = 0;

  void Spread(Pawn& source, int sourceId) const override {
    source.bIsBuffer = true;
    // The pattern comes first because the loop reads the status type from it. Targets get statuses
    // from further MakeStatus calls, not the pattern itself.
    source.buffContent = MakeStatus(sourceId);
    for (const Ref<Creature>& target : TargetsAs<Creature>()) {
      // A target that cannot carry the status is not listed either, so the list names only
      // creatures that were given one.
      if (!CanCarry(*target, source.buffContent->statusType())) continue;
      List(source.buffTargetList, target->node());
      target->AddStatus(MakeStatus(sourceId));
    }
  }
  void ReachLaterArrivals(Pawn& source) const override {
    using Target = SkillData::Target;
    // For other target kinds the aura stays with the creatures that Spread reached.
    if (data().target == Target::HeroOnly || data().target == Target::AllMinionExceptSelfMinion)
      board().AddSourceOfStatus({source, data().side, data().target});
  }
};

class SustainBuffAll : public CreatureAura {
  StatusPtr MakeStatus(int sourceId) const override {
    return Status::Create(StatusType::BuffHealthAtk, sourceId, use().source,
                          {{"atk", Number(0)}, {"hp", Number(1)}});
  }
};

class SustainSkillBuffAll : public CreatureAura {
  StatusPtr MakeStatus(int sourceId) const override {
    // The parameter is declared as a Keyword below, and EffectRules::FindFault reports a name that
    // NameToStatus turns into None.
    return Status::Create(Status::NameToStatus(Text(0)), sourceId, use().source);
  }
};

class SustainCardBuffAll : public Aura {
  void Spread(Pawn& source, int sourceId) const override {
    // The pattern and the statuses on the cards are built from this one set of numbers, so they
    // agree.
    const StatusParams gain = {{"atk", Number(0)}, {"hp", Number(1)}, {"mana", Number(2)}};
    source.bIsCardBuffer = true;
    source.buffCardContent = CardStatus::Create(sourceId, use().source, gain);
    for (const Ref<Card>& card : TargetsAs<Card>()) {
      List(source.buffTargetCardList, card->node());
      card->AddCardStatus(CardStatus::Create(sourceId, use().source, gain));
    }
  }
  // Cards need no check of the target kind, so the source is registered whenever Play gets this
  // far.
  void ReachLaterArrivals(Pawn& source) const override { board().AddSourceOfCardStatus(source); }
};

}  // namespace

void AddAuraEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules creatures = Rules(Targets::Creatures).FromPawn();

  table.Add<SustainBuffAll>(A::SustainBuffAll, creatures.Taking({Number, Number}).WithInsight());
  table.Add<SustainSkillBuffAll>(A::SustainSkillBuffAll, creatures.Taking({Keyword}));
  table.Add<SustainCardBuffAll>(
      A::SustainCardBuffAll, Rules(Targets::Cards).FromPawn().Taking({Number, Number, Number}).WithInsight());
}

}  // namespace gemward
