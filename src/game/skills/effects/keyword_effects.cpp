/*
 * Gives statuses to creatures, or takes them away, with keywords and light seals as the main
 * kinds. Grant does the common work: for each target that can carry the status it calls Ready,
 * then adds a status built from type and ParamsFor. Subclasses supply those pieces, and Play adds
 * what should be seen or waited for. Effects that choose by category or split their hits rewrite
 * targets_ in Decide, before Grant walks the list.
 */
#include <algorithm>

#include "engine/core/enum_names.h"
#include "engine/core/random.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/effects/effect_table.h"
#include "game/skills/statuses/light_seal.h"

// Keywords and light seals, given and taken away.
namespace gemward {
namespace {

// Gives each target one status.
class StatusGrant : public Skill {
 protected:
  virtual StatusType type() const = 0;
  virtual StatusParams ParamsFor(const Creature&) const { return {}; }
  // Prepares a creature just before its status is added; targets that can't carry the status never
  // get here.
  virtual void Ready(Creature&) const {}

  Routine Play() override {
    Grant();
    co_return;
  }

  // All targets share one source id. A creature listed twice gets two statuses, which the split
  // seals rely on. Targets that can't carry the status are passed over without ending the loop.
  void Grant() const {
    const int sourceId = SkillManager::instance->TakeStatusSourceId();
    for (const Ref<Creature>& target : TargetsAs<Creature>()) {
      if (!CanCarry(*target, type())) continue;
      Ready(*target);
      target->AddStatus(Status::Create(type(), sourceId, nullptr, ParamsFor(*target)));
    }
  }
};

// ---- Keywords

template <StatusType kType>
class KeywordGrant : public StatusGrant {
 protected:
  StatusType type() const override { return kType; }
};

// Each of these statuses reads the one key that is its own.
template <StatusType kType>
class ValuedKeywordGrant : public KeywordGrant<kType> {
  // The number goes under all three keys, so one class can serve all three keywords.
  StatusParams ParamsFor(const Creature&) const override {
    const int value = this->Number(0);
    return {{"blockerValue", value}, {"breakerValue", value}, {"gutValue", value}};
  }
};

template <StatusType kType>
class TimedKeywordGrant : public KeywordGrant<kType> {
  // Worked out per target, because LifetimeOn takes the creature as well as the given number of
  // turn ends.
  StatusParams ParamsFor(const Creature& target) const override {
    return {{"lifetime", this->LifetimeOn(target, this->Number(0))}};
  }
};

// A pawn that has acted may act again; one that has not shakes off its summoning sickness.
template <StatusType kType>
class HasteGrant : public KeywordGrant<kType> {
  void Ready(Creature& target) const override {
    Pawn& pawn = *target.GetComponent<Pawn>();
    // No action points left means that the pawn gets one back and its summoning sickness is left
    // alone. With points left it gets no extra one, so haste doesn't turn into a second action.
    if (pawn.GetActionPoint() == 0)
      pawn.AddActionPoint(/*removeSummonSickness=*/false);
    else
      pawn.RemoveSummonSickness();
    // Charge also clears the mark of having attacked; under Rush the mark stays.
    if (kType == StatusType::Charge) pawn.SetAttacked(false);
  }
};

using Assassin = KeywordGrant<StatusType::Assassin>;
using CannotBeBlocked = KeywordGrant<StatusType::AttackIgnoreBlocker>;
using Range = KeywordGrant<StatusType::Range>;
using Blocker = ValuedKeywordGrant<StatusType::BlockBuff>;
using Breaker = ValuedKeywordGrant<StatusType::Breaker>;
using Gut = ValuedKeywordGrant<StatusType::Gut>;
using ApplyStealth = TimedKeywordGrant<StatusType::Stealth>;
using Rush = HasteGrant<StatusType::Rush>;
using Charge = HasteGrant<StatusType::Charge>;

class BlockAttack : public TimedKeywordGrant<StatusType::CannotAttack> {
  Routine Play() override {
    // The status is in place before the effect is awaited, so the pawn is barred from attacking
    // while the effect still plays.
    Grant();
    co_await ShowEffect(targets_);
    co_await Settle(kShortPause);
  }
};

// Its matcher knows two tests, a card type and a least present attack, and lets every other category pass.
// It works only under AND, where every category must pass; otherwise no pawn gets the keyword.
class BreakerByCategory : public Breaker {
  void Decide() override {
    // Clearing the list means that Grant finds no one, and the skill goes on without giving
    // anything.
    if (data().NotByCategory || data().actionCategoryRelation != Relation::AND) return targets_.clear();
    std::erase_if(targets_, [this](const Ref<Node>& target) {
      // An empty list of categories passes every pawn, as all_of is true of nothing.
      return !std::ranges::all_of(data().actionCategories, [&](const auto& category) {
        return Passes(*target->Get<Pawn>(), category);
      });
    });
  }
  // The text of a category is read by its type: as the name of a card type, or as a number. For
  // attack, "3" lets a pawn with 3 pass and one with 2 fail.
  static bool Passes(const Pawn& pawn, const SkillData::ActionCategory& category) {
    const auto& [type, operation, info] = category;
    if (type == SkillData::CategoryType::CardType && operation == CategoryOperation::EqualTo)
      return info == EnumName(pawn.GetCardData()->cardType);
    if (type == SkillData::CategoryType::Power && operation == CategoryOperation::LargerOrEqualTo)
      return pawn.GetBoundedAtk() >= SkillParameters(info).Number(0);
    return true;
  }
};

class OneOffSkillBuff : public StatusGrant {
  // The status is named by the skill's text, so one class covers all the statuses that the Keyword
  // parameter admits.
  StatusType type() const override { return Status::NameToStatus(Text(0)); }
  Routine Play() override {
    Grant();
    return Settle(kShortPause);
  }
};

// Also what an aura gave.
class RemoveStatus : public Skill {
  Routine Play() override {
    SkillManager::instance->TakeStatusSourceId();
    // Removes by type, whichever skill or source the status came from.
    for (const Ref<Creature>& target : TargetsAs<Creature>())
      target->RemoveStatusByType(Status::NameToStatus(Text(0)), /*removeSustain=*/true, /*endEffect=*/true);
    return Settle(kShortPause);
  }
};

// ---- Light seals

class ApplyLightSeal : public KeywordGrant<StatusType::LightSeal> {
 protected:
  // Seals per grant. The same number feeds the status, the cards drawn and the split's forecast,
  // so an override changes all of them together and must only read.
  virtual int Stacks() const { return Number(0); }

 private:
  // As long as a full stack takes to banish its pawn.
  static constexpr float kSealSeconds = 1;

  StatusParams ParamsFor(const Creature&) const override { return {{"stackCounter", Stacks()}}; }
  Routine Play() override {
    Grant();
    return Settle(kSealSeconds);
  }
};

class ApplyLightSealThenDraw : public ApplyLightSeal {
  // Draws once for the whole skill, not per target: 2 stacks on one pawn or on three draw 2 cards.
  // Without a target nothing is drawn.
  void FollowUp() override {
    if (!targets_.empty()) DrawCards(owner(), Stacks());
  }
};

class ApplyLightSealByHealthAndAttack : public ApplyLightSeal {
  int Stacks() const override { return SourceHealthAndAttack(); }
};

// Turns the targets into a list of hits. A sealed pawn leaves the draw with the hit that fills its stack.
class SplitLightSeal : public ApplyLightSeal {
  virtual int HitCount() const = 0;

  // Forecasts the stacks so that no hit is wasted on a pawn already due to be banished. The count
  // starts from the seals a pawn carries; a pawn without any starts at 0, which the map supplies
  // on first use. A pawn one short of the limit takes one more hit and is then out. When no
  // candidates are left, the remaining hits are dropped.
  void Decide() override {
    std::vector<Ref<Pawn>> candidates = TargetsAs<Pawn>();
    std::map<Ref<Pawn>, int> stacks;
    for (const Ref<Pawn>& pawn : candidates) {
      for (const StatusPtr& seal : pawn->GetSpecificStatusFromList(StatusType::LightSeal))
        stacks[pawn] = seal->value;
    }
    targets_.clear();
    for (int hits = HitCount(); hits > 0 && !candidates.empty(); --hits) {
      const Ref<Pawn> target = Random::Rules().Pick(candidates);
      // One entry per hit, so Grant later adds a seal of Stacks for each.
      targets_.emplace_back(target->node());
      stacks[target] += Stacks();
      if (stacks[target] >= LightSeal::kStacksToBanish) std::erase(candidates, target);
    }
  }
};

class SplitLightSealByFollowerOnBattlefield : public SplitLightSeal {
  int Stacks() const override { return 1; }
  // The owner's pawns set the number of hits, one seal each: three pawns give three hits.
  int HitCount() const override { return board().GetPawnCount(owner()); }
};

class SplitLightSealByCategoryInHand : public SplitLightSeal {
  // The matching cards set the number of hits and parameter 0 the seals of each: 3 cards and a 2
  // make three hits of 2.
  int HitCount() const override { return CountMatching(owner(), Zone::Hand); }
};

}  // namespace

void AddKeywordEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules all(Targets::Pawns);
  const Rules one(Targets::Pawns, Pick::One);
  // Decide does the drawing, so it has to be given all the pawns.
  const Rules split(Targets::Pawns, Pick::Own);
  // Champions may be aimed at too; when a status is granted, CanCarry sorts out who can hold it.
  const Rules named = Rules(Targets::Creatures, Pick::One).Taking({Keyword});

  table.Add<Assassin>(A::Assassin, all);
  table.Add<CannotBeBlocked>(A::CannotBeBlocked, all);
  table.Add<Range>(A::Range, all);
  table.Add<Rush>(A::Rush, all);
  table.Add<Charge>(A::Charge, all);
  table.Add<Blocker>(A::Blocker, all.Taking({Stat}));
  table.Add<Breaker>(A::Breaker, all.Taking({Factor}));
  table.Add<Gut>(A::Gut, all.Taking({Factor}));
  // Names the matcher that goes with this class's own Passes, not the general filter.
  table.Add<BreakerByCategory>(A::BreakerByCategory, all.Taking({Factor}).ByCategory(Categories::Breaker));
  table.Add<ApplyStealth>(A::ApplyStealth, one.Taking({Lifetime}));
  table.Add<BlockAttack>(A::BlockAttack, one.Taking({Lifetime}));
  table.Add<OneOffSkillBuff>(A::OneOffSkillBuff, named);
  table.Add<RemoveStatus>(A::RemoveStatus, named);

  table.Add<ApplyLightSeal>(A::ApplyLightSeal, one.Taking({Amount}).WithInsight());
  table.Add<ApplyLightSealThenDraw>(A::ApplyLightSealThenDraw, one.Taking({Amount}).WithInsight());
  table.Add<ApplyLightSealByHealthAndAttack>(A::ApplyLightSealByHealthAndAttack,
                                             all.Taking({Flag, Flag}).FromPawn());
  table.Add<SplitLightSealByFollowerOnBattlefield>(A::SplitLightSealByFollowerOnBattlefield, split);
  table.Add<SplitLightSealByCategoryInHand>(A::SplitLightSealByCategoryInHand,
                                            split.Taking({Amount}).WithInsight().ByCategory());
}

}  // namespace gemward
