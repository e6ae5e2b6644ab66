/*
 * Changes creatures' attack and health, and makes pawns attack on behalf of a skill. A StatBuff
 * works in two stages: Prepare builds a status per target from GainOf, then Give hands them out,
 * either at once or, in OneOffBuff, as the effect reaches each target. Subclasses vary the amounts
 * through GainOf, and what GainOf relies on must be settled before Prepare runs. Forced attacks
 * are left to FollowUp, after the buff or pause in Play.
 */
#include "engine/core/enum_names.h"
#include "engine/core/random.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/conditions/comparison.h"
#include "game/skills/effects/effect_table.h"
#include "game/skills/target_text.h"

// One-off changes of creatures' attack and health, and the attacks that skills force.
namespace gemward {
namespace {

// ---- Buffs

// Gives each target a stat status at once.
class StatBuff : public Skill {
 protected:
  // The default lifetime matters: a GainOf that returns only two numbers, as in CountedBuff, gives
  // a buff without end.
  struct Gain {
    int attack = 0;
    int health = 0;
    int lifetime = Status::kEndless;
  };
  using Statuses = std::map<Ref<Node>, StatusPtr>;

  virtual StatusType type() const { return StatusType::BuffHealthAtk; }
  virtual Gain GainOf(const Creature& target) {
    return {Number(0), Number(1), LifetimeOn(target, Number(2))};
  }

  Routine Play() override {
    GiveAtOnce();
    return Settle(kShortPause);
  }

  // All are worked out before any is applied.
  Statuses Prepare() {
    // All statuses of one play share this source id.
    const int sourceId = SkillManager::instance->TakeStatusSourceId();
    // The map is keyed by node, so a target listed twice has one entry, holding the status built
    // last.
    Statuses statuses;
    for (const Ref<Creature>& target : TargetsAs<Creature>()) {
      const Gain gain = GainOf(*target);
      statuses[target->node()] =
          Status::Create(type(), sourceId, nullptr,
                         {{"atk", gain.attack}, {"hp", gain.health}, {"lifetime", gain.lifetime}});
    }
    return statuses;
  }
  void GiveAtOnce() {
    Statuses statuses = Prepare();
    // Amounts that depend on a creature's current stats are fixed by now, so the first status
    // given cannot alter the next one's numbers.
    for (const Ref<Creature>& target : TargetsAs<Creature>()) Give(*target, statuses);
  }
  static void Give(Creature& target, Statuses& statuses) {
    // Extracting removes the entry, so a second call for the same target finds nothing and a
    // status is given at most once.
    if (const auto entry = statuses.extract(target.node())) target.AddStatus(entry.mapped());
  }
};

// Each status lands as the visual effect reaches its target.
class OneOffBuff : public StatBuff {
 protected:
  Routine Play() override {
    // Prepare runs while the callback is being built, before an effect can land. Copies of the
    // callback share one map through the pointer, so Give still hands out each status only once.
    co_await ShowEffect(targets_, [statuses = std::make_shared<Statuses>(Prepare())](Creature& target, bool) {
      Give(target, *statuses);
    });
    co_await Settle(kShortPause);
  }
};

// Derives from StatBuff and not OneOffBuff, so its statuses are given at once instead of with a
// visual effect.
class OneOffMaxBuff : public StatBuff {
  StatusType type() const override { return StatusType::BuffMaxHealthAtk; }
};

// Health comes first here.
class OneOffMultiplyBuff : public OneOffBuff {
  Gain GainOf(const Creature& target) override {
    // Parameter 1 is the attack factor and parameter 0 the health factor, the reverse of the other
    // buffs here.
    return {GainByFactor(target.GetBoundedAtk(), 1), GainByFactor(target.GetHp(), 0),
            LifetimeOn(target, Number(2))};
  }
};

// The source joins the targets, last, and gains what the others have lost.
class OneOffAbsorb : public OneOffBuff {
  // The losses are summed before the source joins the list, and Prepare later works out the same
  // losses again from stats that have not changed yet. With 3 attack to absorb from targets of
  // attack 2 and 5, the losses are -2 and -3, and taken_.attack becomes 5.
  Routine Play() override {
    for (const Ref<Creature>& target : TargetsAs<Creature>()) {
      const Gain loss = LossOf(*target);
      taken_.attack -= loss.attack;
      taken_.health -= loss.health;
    }
    taken_.lifetime = Number(2);
    // Erasing first keeps the source from appearing twice when it was already a target.
    std::erase(targets_, use().source);
    targets_.push_back(use().source);
    return OneOffBuff::Play();
  }
  Gain GainOf(const Creature& target) override {
    // The source is recognised by address and gets the total; the other creatures get their own
    // loss.
    return &target == sourcePawn().get() ? taken_ : LossOf(target);
  }
  Gain LossOf(const Creature& target) const {
    // The loss is capped by what the target has: absorbing 4 health from a creature with 3 gives
    // -3.
    return {-std::min(Number(0), target.GetAtk()), -std::min(Number(1), target.GetHp()),
            LifetimeOn(target, Number(2))};
  }

  Gain taken_;
};

// Here it is the side whose turn it is not that keeps the buff a turn end longer.
class SpendAllManaThenOneOffExactBuff : public StatBuff {
  Routine Play() override {
    // The mana must be spent before StatBuff::Play, because GainOf multiplies by the amount. With
    // 4 mana spent, parameters 1 and 2 give +4 attack and +8 health.
    mana_ = SpendAllUsableMana();
    return StatBuff::Play();
  }
  Gain GainOf(const Creature& target) override {
    // A lifetime of 2 stays 2 for a creature of the side whose turn it is and becomes 3 for one of
    // the other side.
    return {Number(0) * mana_, Number(1) * mana_, Number(2) + (target.side() == match().turnOwner() ? 0 : 1)};
  }

  int mana_ = 0;
};

// So much for each counted card, for good.
class CountedBuff : public StatBuff {
 protected:
  virtual int Count() const = 0;

  // This matcher is simpler than the filter: it knows only EqualTo on an id, a type or a nature.
  int Tally(Zone zone) const {
    const Relation relation = data().actionCategoryRelation;
    return std::ranges::count_if(match().GetCardIdList(owner(), zone), [&](const std::string& id) {
      const CardData& card = *CardDataManager::instance->GetCardDataById(id);
      return data().NotByCategory || Combine(relation, data().actionCategories, [&](const auto& category) {
               // A category that Test cannot judge must not decide the outcome, so it counts as
               // false under OR and as true under another relation.
               return Test(card, category).value_or(relation != Relation::OR);
             });
    });
  }

 private:
  static std::optional<bool> Test(const CardData& card, const SkillData::ActionCategory& category) {
    using Type = SkillData::CategoryType;
    const std::string& info = category.categoryInfo;
    if (category.categoryOperation != CategoryOperation::EqualTo) return std::nullopt;
    switch (category.categoryType) {
      // The category may name either the exact id or the base id of the card.
      case Type::CardId: return info == card.cardId || info == CardData::BaseId(card.cardId);
      case Type::CardType: return info == EnumName(card.cardType);
      case Type::Nature: return card.nature == CardData::StringToNature(info);
      default: return std::nullopt;
    }
  }

  // The products replace the parameters, so GainOf must not multiply again. With parameters 1 and
  // 2 and a count of 3, they become 3 and 6.
  void Decide() override { ReplaceParameters({Number(0) * Count(), Number(1) * Count()}); }
  Gain GainOf(const Creature&) override { return {Number(0), Number(1)}; }
};

class OneOffBuffByHand : public CountedBuff {
  int Count() const override { return match().hand(owner()).totalCard(); }
};

class OneOffBuffByEnemyHand : public CountedBuff {
  int Count() const override { return match().hand(opponent()).totalCard(); }
};

class OneOffBuffByGraveyard : public CountedBuff {
  int Count() const override { return Tally(Zone::Graveyard); }
};

class OneOffBuffByManaZone : public CountedBuff {
  int Count() const override { return Tally(Zone::Mana); }
};

// ---- New numbers, after which the creature's own buffs have nothing to take back

class OneOffSetStats : public Skill {
  Routine Play() override {
    co_await ShowEffect(targets_, [this](Creature& target, bool) {
      // Each stat is treated separately: kUnchanged leaves that stat's buffs in place, while a new
      // number first clears them. The clearing comes before SetStats so that it cannot touch the
      // new number.
      if (Number(0) != Creature::kUnchanged) target.RemoveStatsBuff(Creature::StatField::Attack);
      if (Number(1) != Creature::kUnchanged) target.RemoveStatsBuff(Creature::StatField::Health);
      target.SetStats(Number(0), Number(1), ownerId());
    });
    co_await Settle(kShortPause);
  }
};

class SwapHealthAndAttack : public Skill {
  Routine Play() override {
    for (const Ref<Pawn>& pawn : TargetsAs<Pawn>()) {
      // The stats are swapped before the buffs are dropped. With endEffect off the removal is not
      // meant to alter the swapped numbers, and with removeSustain off the statuses of auras stay.
      pawn->SwapStats(ownerId());
      for (const StatusType type : {StatusType::BuffHealthAtk, StatusType::BuffMaxHealthAtk})
        pawn->RemoveStatusByType(type, /*removeSustain=*/false, /*endEffect=*/false);
    }
    return Settle(kShortPause);
  }
};

// ---- Attacks

constexpr float kWindUpSeconds = 0.6f;

// The first of the pawns attacks a random "hero", "minion" or either, whatever would forbid it otherwise.
void ForceAttack(const std::vector<Ref<Pawn>>& pawns, std::string_view kind) {
  // The attack comes in FollowUp, by which time the pawn may have left the board.
  if (pawns.empty() || !IsInPlay(pawns.front()->node())) return;
  Board& board = *Board::instance;
  const Pawn& attacker = *pawns.front();
  // An absent one stands for the champion.
  Board::Pawns candidates = kind == "hero" ? Board::Pawns() : board.GetPawns(Other(attacker.side()));
  // The kind is tested by exclusion, so a word other than "hero" and "minion" allows both. With
  // two enemy pawns that makes three candidates, one of them the empty entry.
  if (kind != "minion") candidates.emplace_back();
  // Reached when only minions are allowed and the other side has none.
  if (candidates.empty()) return;

  const int attackerId = attacker.pawnUniqueId();
  if (const Ref<Pawn> target = Random::Rules().Pick(candidates)) {
    // The board decides first, and the scene is told of the attack only if the board accepted it.
    if (board.PawnAttack(attackerId, target->pawnUniqueId(), /*isMainAction=*/false))
      GameSceneMgr::instance->PawnAttack(attackerId, target->pawnUniqueId(), /*isMainAction=*/false);
  } else if (board.PawnAttackChampion(attackerId, /*isMainAction=*/false)) {
    GameSceneMgr::instance->PawnAttackChamp(attackerId, /*isMainAction=*/false);
  }
}

class RandomAttack : public Skill {
  // Only the pause happens here; the attack follows once it is over.
  Routine Play() override { co_await Seconds(kWindUpSeconds); }
  void FollowUp() override { ForceAttack(TargetsAs<Pawn>(), Text(0)); }
};

class OneOffBuffATargetThenAttack : public StatBuff {
  Routine Play() override {
    GiveAtOnce();
    // Leaving early also matters for the next step, as resizing an empty list to one would add an
    // empty target.
    if (targets_.empty()) co_return;
    // All targets have been buffed by now, but only the first shows the effect and goes on to
    // attack.
    targets_.resize(1);
    co_await ShowEffect(targets_);
    co_await Settle(kWindUpSeconds);
  }
  void FollowUp() override { ForceAttack(TargetsAs<Pawn>(), Text(3)); }
};

class AttackAgain : public Skill {
  Routine Play() override {
    for (const Ref<Pawn>& pawn : TargetsAs<Pawn>()) {
      // A pawn that still has action points gets no extra one, but its attacked mark is cleared
      // all the same.
      if (pawn->GetActionPoint() == 0) pawn->AddActionPoint(/*removeSummonSickness=*/false);
      pawn->SetAttacked(false);
    }
    co_return;
  }
};

}  // namespace

void AddBuffEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules creature(Targets::Creatures, Pick::One);
  const Rules pawn(Targets::Pawns, Pick::One);
  // The shared rules are const, so each registration extends a copy and leaves the base as it was.
  const Rules buff = creature.Taking({Number, Number, Lifetime});
  const Rules counted = pawn.Taking({Number, Number});

  table.Add<OneOffBuff>(A::OneOffBuff, buff.WithInsight());
  table.Add<OneOffMaxBuff>(A::OneOffMaxBuff, buff);
  table.Add<OneOffMultiplyBuff>(A::OneOffMultiplyBuff,
                                creature.Taking({Factor, Factor, Lifetime}).WithInsight());
  table.Add<OneOffAbsorb>(A::OneOffAbsorb,
                          creature.Taking({Amount, Amount, Lifetime}).WithInsight().FromPawn());
  table.Add<SpendAllManaThenOneOffExactBuff>(A::SpendAllManaThenOneOffExactBuff, buff.WithInsight());
  table.Add<OneOffBuffByHand>(A::OneOffBuffByHand, counted);
  table.Add<OneOffBuffByEnemyHand>(A::OneOffBuffByEnemyHand, counted);
  table.Add<OneOffBuffByGraveyard>(A::OneOffBuffByGraveyard, counted.ByCategory(Categories::Tally));
  table.Add<OneOffBuffByManaZone>(A::OneOffBuffByManaZone, counted.ByCategory(Categories::Tally));
  table.Add<OneOffSetStats>(A::OneOffSetStats, creature.Taking({Stat, Stat}).WithInsight());
  table.Add<SwapHealthAndAttack>(A::SwapHealthAndAttack, pawn);

  // These words must stay in step with ForceAttack, which treats "any" as both kinds.
  const std::vector<std::string_view> kinds = {"hero", "minion", "any"};
  table.Add<RandomAttack>(
      A::RandomAttack,
      Rules(Targets::Pawns, Pick::First).Taking({Word}).Words(kinds).LastOptional().Attacking());
  table.Add<OneOffBuffATargetThenAttack>(
      A::OneOffBuffATargetThenAttack,
      pawn.Taking({Number, Number, Lifetime, Word}).Words(kinds).LastOptional().WithInsight().Attacking());
  table.Add<AttackAgain>(A::AttackAgain, Rules(Targets::Pawns));
}

}  // namespace gemward
