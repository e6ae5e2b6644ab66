/*
 * Implements the champion skills that deal damage. GetTargets chooses and queues, and UseSkill
 * later strikes what the use carries. Random picks are made while choosing, never while striking,
 * because UseSkill runs on both clients and has to hit the same creatures on each. Values that a
 * blow could change, such as health and neighbours, are mostly read before it lands. Two skills
 * also keep a number between uses, which goes into the snapshot so that a rebuilt match carries on
 * from it.
 */
#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/match_hold.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/champions/champion_skills.h"
#include "game/skills/target_text.h"

namespace gemward {
namespace {

using Nodes = ChampSkill::Nodes;

Ref<Pawn> AsPawn(const Ref<Node>& node) { return node ? node->Get<Pawn>() : nullptr; }

}  // namespace

REGISTER_TYPE(DealDamgeSkill);
REGISTER_TYPE(SplitDmgSkill);
REGISTER_TYPE(DealChampionIncreaseDmgSkill);
REGISTER_TYPE(ChampDealDmgToAllPawnThenExcessToChamp);
REGISTER_TYPE(SplitDmgCounterSkill);
REGISTER_TYPE(CommanderSkill);
REGISTER_TYPE(MechaSkill);

// ---- Random hits

void DealDamgeSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(dealDamageValue, dealCount, includeChamp);
}

// A champion that the next hit would kill is the last pick. A pawn leaves the candidates once picked, or,
// where picks may repeat, once the hits on it would kill it.
void DealDamgeSkill::GetTargets() {
  Nodes candidates = board().GetAllCreatures(opponent(), /*includeChampion=*/true);
  // The picks below are tried out on simulated health, so what an earlier choice left there has to
  // go first.
  for (const Ref<Node>& candidate : candidates) candidate->Get<Creature>()->ResetSimulateHealth();
  Nodes hits;
  for (int i = 0; i < dealCount && !candidates.empty(); ++i) {
    const auto picked = candidates.begin() + Random::Rules().Range(0, static_cast<int>(candidates.size()));
    Creature& creature = *(*picked)->Get<Creature>();
    hits.push_back(*picked);
    // Asked before this hit is added to the simulation. With hits of 1 that may repeat, a pawn at
    // 2 health stays after the first pick and leaves after the second.
    const bool isFatal = creature.CheckIsSimulatedDmgFatal(dealDamageValue);
    // The champion's fatal hit is already in the list; the hits that remain are dropped.
    if (!AsPawn(*picked) && isFatal) break;
    creature.ReceiveSimulatedDamage(dealDamageValue);
    // Erasing invalidates the iterator, so this has to be its last use in the round.
    if (!MayRepeat() || isFatal) candidates.erase(picked);
  }
  // Without a single hit nothing is queued, so the skill is not spent.
  if (!hits.empty()) QueueUse({hits});
}

Routine DealDamgeSkill::UseSkill(Use use) {
  // A creature picked several times stands in the list several times and takes one hit for each
  // entry.
  co_await Strike(
      use.targets.objects, [this](Creature& target) { Damage(target, dealDamageValue); }, SecondsEachHit());
  co_await Seconds(SecondsAfter());
}

void DealChampionIncreaseDmgSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(dealDamageValue, increaseDmg, increaseTime);
}

void DealChampionIncreaseDmgSkill::GetTargets() { QueueUse({{match().champion(opponent()).node()}}); }

Routine DealChampionIncreaseDmgSkill::UseSkill(Use use) {
  const std::vector<Ref<Champion>> champions = use.targets.All<Champion>();
  // Leaves before the count goes up, so a use that finds no champion does not strengthen the next.
  if (champions.empty()) co_return;
  // Taken before the count rises: with both numbers at 1, successive uses deal 1, 2 and 3. The
  // lambda holds a copy, so the raised count does not touch this blow.
  const int damage = dealDamageValue + increaseDmg * increaseTime;
  ++increaseTime;
  co_await Strike({champions.front()->node()}, [this, damage](Creature& target) { Damage(target, damage); });
}

JsonObject DealChampionIncreaseDmgSkill::GetSnapShotJson() const {
  JsonObject json = ChampSkill::GetSnapShotJson();
  json["increaseTime"] = increaseTime;
  return json;
}

void DealChampionIncreaseDmgSkill::SetSnapShotJson(JsonView json) {
  ChampSkill::SetSnapShotJson(json);
  increaseTime = json["increaseTime"].Int();
}

// ---- Everything at once

void ChampDealDmgToAllPawnThenExcessToChamp::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(dealDamageValue, damagedType, champDamageSide);
}

// Queued with no pawns as well: the use is spent all the same.
void ChampDealDmgToAllPawnThenExcessToChamp::GetTargets() {
  Nodes pawns = PawnsOf(opponent());
  // Damaged drops the unhurt pawns and Undamaged the hurt ones; with any other setting all of them
  // stay.
  std::erase_if(pawns, [this](const Ref<Node>& node) {
    const bool isDamaged = node->Get<Pawn>()->CheckIsDamaged();
    return damagedType == DamagedType::Damaged ? !isDamaged
                                               : damagedType == DamagedType::Undamaged && isDamaged;
  });
  QueueUse({pawns});
}

Routine ChampDealDmgToAllPawnThenExcessToChamp::UseSkill(Use use) {
  constexpr float kSecondsEachHit = 0.2f;
  const std::vector<Ref<Pawn>> pawns = use.targets.All<Pawn>();
  if (pawns.empty()) co_return;
  int excess = 0;
  // Summed before the strike, which lowers the health it is measured against. Damage of 2 on pawns
  // with 1, 2 and 3 health leaves 1 + 0 + 0 = 1.
  for (const Ref<Pawn>& pawn : pawns) excess += std::max(dealDamageValue - pawn->GetHp(), 0);
  Nodes champions;
  // Player leaves only the champion of PlayerSide(), Bot only the other one, and any other value
  // gives both.
  if (champDamageSide != SideOption::Bot) champions.push_back(match().champion(PlayerSide()).node());
  if (champDamageSide != SideOption::Player)
    champions.push_back(match().champion(Other(PlayerSide())).node());

  co_await Strike(
      use.targets.objects, [this](Creature& target) { Damage(target, dealDamageValue); }, kSecondsEachHit);
  if (excess > 0)
    co_await Strike(
        champions, [this, excess](Creature& target) { Damage(target, excess); }, kSecondsEachHit);
}

void SplitDmgCounterSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(dealDamageValue);
}

// Only the client that plays the owner's turn answers; the other replays the use.
void SplitDmgCounterSkill::OnReceiveDamage() {
  // The strike can hurt creatures but not the owner's champion, as the targets are all from the
  // other side.
  if (!IsActing() || match().HasEnded()) return;
  if (Nodes targets = board().GetAllCreatures(opponent(), /*includeChampion=*/true); !targets.empty())
    QueueUse({std::move(targets)});
}

Routine SplitDmgCounterSkill::UseSkill(Use use) {
  return Strike(
      use.targets.objects, [this](Creature& target) { Damage(target, dealDamageValue); }, 0.2f);
}

// ---- One blow

void CommanderSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(dealDamageValue, spawnPawnCardId);
}

void CommanderSkill::GetTargets() {
  Nodes candidates = AllPawns();
  candidates.push_back(match().champion(opponent()).node());
  PickAndQueue({.candidates = Visible(std::move(candidates))});
}

// A creature that a blow kills, else the champion.
Nodes CommanderSkill::DefaultTargets() {
  Nodes candidates = Visible(board().GetAllCreatures(opponent(), /*includeChampion=*/true));
  Nodes dying = candidates;
  // Dying here means exactly 1 health, and the champion can be among them.
  std::erase_if(dying, [](const Ref<Node>& node) { return node->Get<Creature>()->GetHp() != 1; });
  if (!dying.empty()) return {Random::Rules().Pick(dying)};
  const Ref<Node> champion = match().champion(opponent()).node();
  // A champion that Visible has filtered out cannot be struck, and then there is no target at all.
  if (std::ranges::find(candidates, champion) == candidates.end()) return {};
  return {champion};
}

Routine CommanderSkill::UseSkill(Use use) {
  constexpr float kSecondsAfterBlow = 0.5f;
  // MoveCards reads this after the use, so a kill from an earlier use must not linger when the
  // target is gone.
  willSpawnPawn_ = false;
  const Ref<Creature> target = use.targets.First<Creature>();
  if (!target) co_return;
  Reveal(*target);
  const Champion& owner = match().champion(side());
  const int damage = dealDamageValue + owner.GetBoundedAtk();
  const bool assassinates = owner.GetHasAssassin();
  const Ref<Pawn> pawn = target.As<Pawn>();
  // Judged before the blow, while the pawn still has its health. A value of 1 and an attack of 2
  // deal 3, which is enough for a pawn at 3. A champion never earns the pawn.
  willSpawnPawn_ = pawn && damage >= pawn->GetHp();
  // Looked up before the blow, because a pawn that dies may no longer have a place in the row.
  const std::vector<Ref<Pawn>> neighbours =
      pawn && owner.GetHasDamageAdjacent() ? board().NeighboursOf(*pawn) : std::vector<Ref<Pawn>>();

  co_await Strike({target->node()}, [&](Creature& hit) { Damage(hit, damage, assassinates); });
  co_await Seconds(kSecondsAfterBlow);
  if (neighbours.empty()) co_return;
  for (const Ref<Pawn>& neighbour : neighbours) {
    // A neighbour may have left play during the wait. Killing one here does not set
    // willSpawnPawn_.
    if (IsInPlay(neighbour->node())) Damage(*neighbour, damage, assassinates);
  }
  co_await Seconds(kSecondsAfterBlow);
}

Routine CommanderSkill::MoveCards(Use) {
  if (willSpawnPawn_) Summon({spawnPawnCardId}, PawnStats{1, 1});
  co_return;
}

// ---- A charged blow

void MechaSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(powerStack);
}

void MechaSkill::GetTargets() {
  // The full charge asks for no pick and does not filter by Visible, so it takes in both sides and
  // both champions. At 0 neither branch queues anything.
  if (powerStack >= 3) return QueueUse({board().GetAllCreatures(/*includeChampion=*/true)});
  if (powerStack > 0)
    PickAndQueue({.candidates = Visible(board().GetAllCreatures(/*includeChampion=*/true))});
}

// The weakest of the other side that it can see.
Nodes MechaSkill::DefaultTargets() {
  Nodes candidates = Visible(board().GetAllCreatures(opponent(), /*includeChampion=*/true));
  if (candidates.empty()) return {};
  // Among equals the first in the list is taken.
  return {*std::ranges::min_element(candidates, {},
                                    [](const Ref<Node>& node) { return node->Get<Creature>()->GetHp(); })};
}

JsonObject MechaSkill::GetParam() const {
  JsonObject param = ChampSkill::GetParam();
  // Travels with the use, so that UseSkill on either client works from the same charge rather than
  // from its own powerStack.
  param["atk"] = powerStack;
  return param;
}

Routine MechaSkill::UseSkill(Use use) {
  constexpr int kDamageByStack[] = {0, 1, 2, 1};
  constexpr float kSecondsEachSplash = 0.5f;
  // The clamp keeps the index inside the table: 7 counts as 3 and deals 1 to each target, while a
  // negative number counts as 0.
  const int stack = std::clamp(JsonView(use.param)["atk"].Int(), 0, 3);
  const Champion& owner = match().champion(side());
  const int damage = kDamageByStack[stack];
  const bool assassinates = owner.GetHasAssassin();
  if (stack < 3) {
    for (const Ref<Creature>& target : use.targets.All<Creature>()) Reveal(*target);
  }
  const Hit hit = [this, damage, assassinates](Creature& target) { Damage(target, damage, assassinates); };
  co_await Strike(use.targets.objects, hit);
  if (owner.GetHasDamageAdjacent()) {
    // Each struck pawn splashes in turn. At full charge a pawn between two others can therefore
    // take 1 from the strike and 1 more from each neighbour's splash.
    for (const Ref<Pawn>& pawn : use.targets.All<Pawn>()) {
      co_await Seconds(kSecondsEachSplash);
      const std::vector<Ref<Pawn>> neighbours = board().NeighboursOf(*pawn);
      for (const Ref<Pawn>& neighbour : neighbours) hit(*neighbour);
      if (!neighbours.empty()) co_await Seconds(kSecondsEachSplash);
    }
  }
  co_await Seconds(kSecondsEachSplash);
  // Emptied only now, after the last wait, and on both clients, since each runs this routine.
  powerStack = 0;
  ShowPower();
}

// The client that plays the turn charges it, and both show what it sends.
void MechaSkill::OnPrepareToStartTurn() {
  ChampSkill::OnPrepareToStartTurn();
  if (IsActing()) QueueContentUpdate(JsonObject{{"isStartTurn", true}});
}

void MechaSkill::PrepareEndTurn() {
  if (IsActing()) QueueContentUpdate(JsonObject{{"isStartTurn", false}});
}

void MechaSkill::UpdateSkillContent(JsonView extraInfo) {
  constexpr float kSecondsToShow = 1;
  // A turn's start adds one; its end clears a charge above 2 and keeps a lower one. So 2 becomes 3
  // at the start, and if it is not used it falls to 0 at the end, while an unused 2 stays 2.
  const int power = extraInfo["isStartTurn"].Bool() ? powerStack + 1 : powerStack > 2 ? 0 : powerStack;
  // powerStack itself is not touched here. It changes when the message arrives in
  // OnReceiveChampionSkillInfo, so both clients take the new charge the same way.
  ChampSkillManager::instance->SendChampionSkillInfo(*this, {{"power", power}}, /*immediately=*/false);
  StartRoutine(MatchHold::For(kSecondsToShow));
}

void MechaSkill::OnReceiveChampionSkillInfo(JsonView info) {
  // News without a number under "power" leaves the charge as it is. Nothing caps a high number
  // here; UseSkill does that when it strikes.
  if (const std::optional<int> power = info["power"].AsInt()) {
    powerStack = std::max(*power, 0);
    ShowPower();
  }
}

JsonObject MechaSkill::GetSnapShotJson() const {
  JsonObject json = ChampSkill::GetSnapShotJson();
  json["power"] = powerStack;
  return json;
}

void MechaSkill::SetSnapShotJson(JsonView json) {
  ChampSkill::SetSnapShotJson(json);
  powerStack = json["power"].Int();
  // Setting the number does not redraw it, so the button has to be told after a rebuild too.
  ShowPower();
}

void MechaSkill::ShowPower() const { champSkillButton->ShowStack(powerStack); }

}  // namespace gemward
