/*
 * Deals damage, heals and destroys, for one target, many, or a number of random hits. Decide
 * settles whatever is random or counted, by rewriting the parameters, the target list or the extra
 * data; Play then takes one amount and runs Hit for each target as the visual effect gets there.
 * Damage passes through Deal, which logs it and sends pawns to Wound and champions to their direct
 * damage. Variants override the narrowest of these steps that they need, and do what must wait for
 * the hits in FollowUp.
 */
#include <fmt/format.h>
#include "engine/core/random.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_move.h"
#include "game/skills/effects/effect_table.h"

// Damage, split damage, healing and destruction.
namespace gemward {
namespace {

// Does something by one amount to each target, as the visual effect reaches it.
class HitEffect : public Skill {
 protected:
  // Asked once, on both clients.
  virtual int Amount() { return Number(0); }
  virtual void Hit(Creature& target, bool isShown) = 0;
  virtual std::string FallbackEffect() const { return {}; }

  Routine Play() override {
    // Kept for all the hits, since some overrides of Amount do more than read: one spends the
    // owner's mana, and asking again per target would find it gone.
    amount_ = Amount();
    co_await ShowEffect(
        targets_, [this](Creature& target, bool isShown) { Hit(target, isShown); }, FallbackEffect());
    co_await Settle(kLongPause);
  }

  static Ref<Pawn> AsPawn(Creature& creature) { return Ref<Creature>(creature).As<Pawn>(); }

  int amount_ = 0;
};

// ---- Damage

// It passes by a champion's shields.
class Damage : public HitEffect {
 protected:
  std::string FallbackEffect() const override { return "VFX_DamageGray"; }
  void Hit(Creature& target, bool isShown) override { Deal(target, amount_, isShown); }
  // The step for pawns alone; Deal never brings a champion here. Overrides call the base first and
  // then look at what became of the pawn.
  virtual void Wound(Pawn& pawn, int damage, bool isShown) {
    pawn.ReceiveDamage(damage, ownerId(), !isShown);
  }

  void Deal(Creature& target, int damage, bool isShown) {
    const Ref<Pawn> pawn = AsPawn(target);
    match().AddLog(fmt::format("Deal {} damages to {}!", damage, pawn ? pawn->GetCardData()->name : "Hero"));
    if (pawn) return Wound(*pawn, damage, isShown);
    match().champion(target.side()).ReceiveDirectDamage(damage);
  }
};

// Any damage that an Assassin deals this way kills.
class DealDmg : public Damage {
 protected:
  // The kill comes after the ordinary damage and needs a positive amount, so a hit for 0 spares
  // the pawn. The source may be missing, as when no pawn stands behind the skill, hence the test
  // before its keyword is asked for.
  void Wound(Pawn& pawn, int damage, bool isShown) override {
    Damage::Wound(pawn, damage, isShown);
    if (damage > 0 && sourcePawn() && sourcePawn()->GetHasAssassin())
      pawn.KillImmediate(ownerId(), Pawn::DeadType::Assassinated);
  }
};

class DealDmgByCategoeyInHand : public DealDmg {
  // The count is taken when the skill is decided and put in as parameter 0, where Amount finds it.
  // Cards that enter or leave the hand afterwards no longer change the damage.
  void Decide() override { ReplaceParameters({CountMatching(owner(), Zone::Hand)}); }
};

class DealDmgByCategoeyInManaZone : public DealDmg {
  void Decide() override { ReplaceParameters({CountMatching(owner(), Zone::Mana)}); }
};

class DealDmgByHealthAndAttack : public DealDmg {
  int Amount() override { return SourceHealthAndAttack(); }

  // Neighbours take the full amount too, straight through Wound: no log line, no spreading
  // further, but an Assassin's kill still applies to them. The source pawn is used without a test,
  // which relies on FromPawn in the table.
  void Hit(Creature& target, bool isShown) override {
    DealDmg::Hit(target, isShown);
    if (!AsPawn(target) || !sourcePawn()->GetHasDamageAdjacent()) return;
    for (const Ref<Pawn>& neighbour : board().NeighboursOf(*AsPawn(target)))
      Wound(*neighbour, amount_, /*isShown=*/false);
  }
};

class SpendAllManaThenDealExactDmg : public Damage {
  // Spending is what yields the number, so this has to run exactly once per play.
  int Amount() override { return SpendAllUsableMana(); }
};

class DealDmgAndDrawPerKill : public DealDmg {
  // Counted after the inherited Wound, so that a pawn killed by Assassin rather than by the damage
  // itself also earns a card. The cards are drawn together in FollowUp.
  void Wound(Pawn& pawn, int damage, bool isShown) override {
    DealDmg::Wound(pawn, damage, isShown);
    if (pawn.CheckIsDead()) ++kills_;
  }
  void FollowUp() override { DrawCards(owner(), kills_); }

  int kills_ = 0;
};

// The spawn needs room before the dead have left.
class DealDmgNSpawn : public Damage {
  static constexpr char kSpawnCardId[] = "d_6";

  Routine Play() override {
    for (const Ref<Creature>& target : TargetsAs<Creature>()) {
      // Asked before Deal, while the dying pawn still holds its place: damage 3 against 3 health
      // is lethal, but in a full row nothing will spawn. However many targets die, one card is
      // summoned at most.
      if (AsPawn(*target) && Number(0) >= target->GetHp()) spawns_ = RoomInRow(owner()) > 0;
      Deal(*target, Number(0), /*isShown=*/false);
    }
    co_await Settle(0);
  }
  void FollowUp() override {
    if (spawns_) match().SpecialSummon(owner(), {kSpawnCardId});
  }

  bool spawns_ = false;
};

// Only the last pawn that has an excess passes it on. The second effect, if any, carries it to the champion.
class DealDmgToPawnThenExcessToChamp : public Damage {
  // Works out the excess from the health before any damage: 5 against a pawn with 3 leaves 2.
  // Without a second effect the champion joins the end of the target list and is reached like any
  // other target, with the excess as its damage.
  Routine Play() override {
    for (const Ref<Pawn>& pawn : TargetsAs<Pawn>()) {
      if (Number(0) > pawn->GetHp()) excess_ = Number(0) - pawn->GetHp();
    }
    if (excess_ > 0 && !HasSecondEffect()) targets_.emplace_back(champion().node());
    return Damage::Play();
  }
  void Hit(Creature& target, bool isShown) override {
    if (excess_ > 0 && HasSecondEffect()) {
      ShowSecondEffect({champion().node()});
      // Emptied as it is paid out, so that a later target's hit doesn't charge the champion again.
      Deal(champion(), std::exchange(excess_, 0), isShown);
    }
    Deal(target, AsPawn(target) ? amount_ : excess_, isShown);
  }
  Champion& champion() const { return match().champion(SideAt(1)); }

  int excess_ = 0;
};

// The shield travels inside the skill's move, so that on both clients it breaks before the damage is dealt.
class BreakShieldThenDealDmgByExactCost : public Damage {
  static constexpr float kShieldSeconds = 1;

  // Parameter 0 above 0 asks for a shield to be broken. If one is there, parameter 1 becomes the
  // cost of its card, so a shield card of cost 4 means 4 damage. If not, the parameters stay as
  // given and there is no extra data.
  void Decide() override {
    const PlayerInfo& info = match().info(owner());
    const int index = Number(0) > 0 ? info.GetRandomShieldIndex() : -1;
    if (index < 0) return;
    ReplaceParameters(
        {Number(0), CardDataManager::instance->GetCardDataById(info.GetShieldCardIdByIndex(index))->cost});
    // Carries the chosen shield and the id of the card's place in hand, since the choice is random
    // and can't be repeated elsewhere.
    extraData_ = JsonObject{{"shId", index}, {"shExplode", true}, {"handId", match().GenerateCardUniqueId()}};
  }
  void CheckExtraData(const zones::Move& extra) const override {
    // The new id is checked only if the move names a shield that can be picked from the owner's
    // shields.
    if (extra.body && extra.Pick(owner(), Zone::Shields, "shId").size() > 0)
      extra.NewHandId(extra.body["handId"], owner());
  }
  Routine Play() override {
    if (!extraData_.is_null()) zones::OnShieldToHand({match(), extraData_, owner()});
    co_await Seconds(kShieldSeconds);
    // A cost of 0 skips the damage altogether, its effect and log included.
    if (Amount() > 0) co_await Damage::Play();
  }
  int Amount() override { return Number(1); }
};

class Destroy : public HitEffect {
  Routine Play() override {
    // Leaves before the effects and pauses when there is nothing to destroy.
    if (targets_.empty()) co_return;
    ShowSecondEffect(targets_);
    co_await HitEffect::Play();
    co_await Seconds(effectEndDelay_);
  }
  void Hit(Creature& target, bool) override {
    match().AddLog(fmt::format("{} is destroyed!", AsPawn(target)->GetCardData()->name));
    AsPawn(target)->KillImmediate(ownerId());
  }
};

// ---- Split damage

// Turns the targets into a list of hits. A pawn that is doomed leaves the draw, and a doomed champion ends
// it.
class SplitDmg : public Damage {
 protected:
  virtual int HitCount() const { return Number(0); }
  int Amount() override { return 1; }

 private:
  // Plays the hits out on simulated health, reset first so that an earlier simulation leaves no
  // trace. The same creature may be listed several times, once per hit. With 4 hits on pawns of 1
  // and 2 health, the first can take one and the second two; then no candidate is left and the
  // fourth hit is dropped. Amount is asked again and again here, so overrides must only read.
  void Decide() override {
    std::vector<Ref<Creature>> candidates = TargetsAs<Creature>();
    for (const Ref<Creature>& candidate : candidates) candidate->ResetSimulateHealth();
    targets_.clear();
    for (int hits = HitCount(); hits > 0 && !candidates.empty(); --hits) {
      const Ref<Creature> target = Random::Rules().Pick(candidates);
      targets_.emplace_back(target->node());
      if (target->CheckIsSimulatedDmgFatal(Amount())) {
        // The fatal hit is already in the list; the hits that remain are given up, even if pawns
        // could still take them.
        if (!AsPawn(*target)) break;
        std::erase(candidates, target);
      }
      target->ReceiveSimulatedDamage(Amount());
    }
  }
  void Hit(Creature& target, bool) override { Deal(target, amount_, /*isShown=*/false); }
  std::string FallbackEffect() const override { return "VFX_SplitDamageGray"; }
};

// Parameter 0 is the number of hits and parameter 1 the damage of each: 4 and 2 make four hits of
// 2.
class SplitDmgPerDmg : public SplitDmg {
  int Amount() override { return Number(1); }
};

class SplitDmgByCategoryInManaZone : public SplitDmg {
  int HitCount() const override { return CountMatching(owner(), Zone::Mana); }
};

class SplitDmgByHealthAndAttack : public SplitDmg {
  int HitCount() const override { return SourceHealthAndAttack(); }
};

// ---- Healing

class Heal : public HitEffect {
 protected:
  void Hit(Creature& target, bool) override { Restore(target, amount_); }

  static void Restore(Creature& target, int health) {
    const Ref<Pawn> pawn = AsPawn(target);
    match().AddLog(fmt::format("Heal {} for {} hp", pawn ? pawn->GetCardData()->name : "hero", health));
    target.RestoreHP(health);
  }
};

class HealByCategoryInManaZone : public Heal {
  // Overwrites the health per card with the total: 2 for each of 3 matching cards becomes 6. A
  // second call would multiply the total again.
  void Decide() override { ReplaceParameters({Number(0) * CountMatching(owner(), Zone::Mana)}); }
};

class HealByHealthAndAttack : public Heal {
  int Amount() override { return SourceHealthAndAttack(); }
};

class FullyHeal : public Heal {
  // Each target gets its own missing health, whatever amount_ holds: 2 left of 5 restores 3.
  void Hit(Creature& target, bool) override { Restore(target, target.GetMaxHp() - target.GetHp()); }
};

}  // namespace

void AddHealthEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules all(Targets::Creatures);
  const Rules one(Targets::Creatures, Pick::One);
  // The split effects draw their own targets in Decide, one per hit and with repeats, so they need
  // all candidates.
  const Rules split(Targets::Creatures, Pick::Own);

  table.Add<DealDmg>(A::DealXDmg, one.Taking({Amount}).WithInsight());
  // The parameter may be left out because Decide puts the count in its place.
  table.Add<DealDmgByCategoeyInHand>(A::DealDmgByCategoeyInHand,
                                     one.Taking({Amount}).LastOptional().ByCategory());
  table.Add<DealDmgByCategoeyInManaZone>(A::DealDmgByCategoeyInManaZone,
                                         one.Taking({Amount}).LastOptional().ByCategory());
  table.Add<DealDmgByHealthAndAttack>(A::DealDmgByHealthAndAttack, one.Taking({Flag, Flag}).FromPawn());
  table.Add<SpendAllManaThenDealExactDmg>(A::SpendAllManaThenDealExactDmg, all);
  table.Add<DealDmgAndDrawPerKill>(A::DealDmgAndDrawPerKill, one.Taking({Amount}).WithInsight());
  table.Add<DealDmgNSpawn>(A::DealDmgNSpawn, all.Taking({Amount}));
  table.Add<DealDmgToPawnThenExcessToChamp>(
      A::DealDmgToPawnThenExcessToChamp,
      Rules(Targets::Pawns, Pick::One).Taking({Amount, Flag}).WithInsight());
  // The first amount switches the shield breaking on; the second is the damage, unless the cost of
  // a broken shield replaces it.
  table.Add<BreakShieldThenDealDmgByExactCost>(A::BreakShieldThenDealDmgByExactCost,
                                               all.Taking({Amount, Amount}));
  table.Add<Destroy>(A::Destroy, Rules(Targets::Pawns, Pick::One));

  table.Add<SplitDmg>(A::SplitDmg, split.Taking({Amount}).WithInsight());
  table.Add<SplitDmgPerDmg>(A::SplitDmgPerDmg, split.Taking({Amount, Amount}).WithInsight());
  table.Add<SplitDmgByCategoryInManaZone>(A::SplitDmgByCategoryInManaZone, split.ByCategory());
  table.Add<SplitDmgByHealthAndAttack>(A::SplitDmgByHealthAndAttack, split.Taking({Flag, Flag}).FromPawn());

  table.Add<Heal>(A::HealX, one.Taking({Amount}).WithInsight());
  table.Add<HealByCategoryInManaZone>(A::HealByCategoryInManaZone,
                                      all.Taking({Amount}).WithInsight().ByCategory());
  table.Add<HealByHealthAndAttack>(A::HealByHealthAndAttack, all.Taking({Flag, Flag}).FromPawn());
  table.Add<FullyHeal>(A::FullyHeal, one);
}

}  // namespace gemward
