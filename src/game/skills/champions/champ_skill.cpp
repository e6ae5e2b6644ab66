/*
 * Ties a champion's skill to its button and to the turn events, and provides the tools that
 * particular skills build on. A click that passes the checks leads to GetTargets. Skills that aim
 * go from there through PickAndQueue, which asks the player or takes DefaultTargets, and end in
 * QueueUse, so the use waits in the action queue instead of running on the spot. Init must come
 * before anything else, since the side, the cost and the button all come from it.
 */
#include "game/skills/champions/champ_skill.h"

#include <memory>

#include "engine/assets/binder.h"
#include "engine/core/routine.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/player_info.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/target_text.h"
#include "game/ui/effects/vfx_controller.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(ChampSkill);

void ChampSkill::Describe(Binder& binder) { OPTIONAL_FIELDS(effectName); }

void ChampSkill::Init(Champion& owner, ChampSkillButton& button, int baseCost) {
  champion = owner;
  champSkillButton = button;
  manaBaseCost = baseCost;
  // side() is worked out from this, so it must be set before the subscription below that is
  // indexed by side.
  isMine = owner.isMine;
  button.champSkill = this;
  button.UpdateSkillBtnContent();
  match().onPrepareToStartTurn.Add(this, &ChampSkill::OnPrepareToStartTurn);
  match().champSkillPrepareEndTurn[side()].Add(this, &ChampSkill::PrepareEndTurn);
  owner.onReceiveDamage.Add(this, &ChampSkill::OnReceiveDamage);
}

bool ChampSkill::IsUsable() const {
  // With a base of 2 and an offset of -3 the cost is 0, so the skill is affordable without mana.
  return !usedThisTurn && match().info(side()).GetUsableManaCount() >= GetSkillCost() &&
         IsUseSkillConditionMeet();
}

void ChampSkill::ChampSkillClicked() {
  SoundManager::instance->PlaySFX("cornerBtn");
  // The turn is checked here because IsUsable leaves it out.
  if (isMine && match().IsMyTurn() && IsUsable()) GetTargets();
}

JsonObject ChampSkill::GetParam() const { return {{"owner", ownerId()}, {"c", GetSkillCost()}}; }

JsonObject ChampSkill::GetSnapShotJson() const {
  // Base and offset are stored apart, because the cost is cut off at 0 and could not give them
  // back.
  return {{"baseMana", manaBaseCost}, {"offsetMana", manaCostOffset}, {"usedThisTurn", usedThisTurn}};
}

void ChampSkill::SetSnapShotJson(JsonView json) {
  manaBaseCost = json["baseMana"].Int();
  manaCostOffset = json["offsetMana"].Int();
  usedThisTurn = json["usedThisTurn"].Bool();
  // Comes last, so the button shows the restored cost and state.
  champSkillButton->UpdateSkillBtnContent();
}

GameSceneMgr& ChampSkill::match() { return *GameSceneMgr::instance; }

Board& ChampSkill::board() { return *match().board; }

Side ChampSkill::PlayerSide() const { return match().IsSinglePlay() ? Side::Mine : side(); }

bool ChampSkill::IsVisible(const Creature& target) const {
  return !target.GetHasElusive() && (target.side() == side() || !target.GetHasStealth());
}

ChampSkill::Nodes ChampSkill::Visible(Nodes targets) const {
  std::erase_if(targets, [this](const Ref<Node>& target) { return !IsVisible(*target->Get<Creature>()); });
  return targets;
}

ChampSkill::Nodes ChampSkill::PawnsOf(Side side) { return board().GetAllCreatures(side, false); }

ChampSkill::Nodes ChampSkill::AllPawns() { return board().GetAllCreatures(false); }

void ChampSkill::AskPlayer(Choice choice, std::function<void(Nodes picked)> onPicked, bool isCharging) {
  // Paired with the call in the callback, which ends the charging even when the player cancels.
  if (isCharging) SendCharging(true);
  // The button whose skill is being aimed stays bright, so that the player sees what the choice is for.
  if (champSkillButton) choice.extraNonTargets.push_back(champSkillButton->node());
  match().playerController->dimSelectingPanel->ShowPanel(
      {.targets = std::move(choice.candidates),
       .canChooseHand = choice.canChooseHand,
       .extraNonTargets = std::move(choice.extraNonTargets),
       .finishCallback = WhileAlive(Ref<Object>(this), [this, onPicked, isCharging](Nodes picked) {
         if (isCharging) SendCharging(false);
         // An empty pick means that the player cancelled, so onPicked can rely on at least one
         // node.
         if (!picked.empty()) onPicked(std::move(picked));
       })});
}

void ChampSkill::SendCharging(bool isCharging) const {
  ChampSkillManager::instance->SendChampionSkillInfo(*this, {{"charging", isCharging}}, /*immediately=*/true);
}

void ChampSkill::PickAndQueue(Choice choice, bool isCharging) {
  if (!isMine) {
    // Without default targets nothing is queued and the skill is not used.
    if (Nodes targets = DefaultTargets(); !targets.empty()) QueueUse({std::move(targets)});
    return;
  }
  // The hand counts as a choice, so the panel can open without any candidate on the board.
  if (choice.candidates.empty() && !choice.canChooseHand) return;
  AskPlayer(
      std::move(choice), [this](Nodes picked) { QueueUse({{picked.front()}}); }, isCharging);
}

void ChampSkill::Damage(Creature& target, int damage, bool assassinates) const {
  const Ref<Pawn> pawn = Ref<Creature>(target).As<Pawn>();
  // A creature that is not a pawn is taken to be its side's champion.
  if (!pawn) return match().champion(target.side()).ReceiveDirectDamage(damage);
  pawn->ReceiveDamage(damage, ownerId());
  // Damage of 0 does not kill, even with assassinates.
  if (assassinates && damage > 0) pawn->KillImmediate(ownerId(), Pawn::DeadType::Assassinated);
}

Routine ChampSkill::Strike(Nodes targets, Hit hit, float secondsEach) {
  // Each target is hit exactly once, whatever the effect reports.
  const auto unhit = std::make_shared<Nodes>(targets);
  // Shared by the effect's callback and the loop at the end, so a target that one of them has hit
  // is gone for the other.
  const auto hitOnce = [unhit, hit](Ref<Node> target) {
    const auto found = std::ranges::find(*unhit, target);
    if (found == unhit->end()) return;
    // Crossed off before the hit, so a second report finds nothing. A target that has left play is
    // crossed off too but not hit, which lets the last loop end.
    unhit->erase(found);
    if (hit && IsInPlay(target)) hit(*target->Get<Creature>());
  };
  const Ref<VfxController> effect = VFXManager::instance->SetupSkillVfx(
      effectName, champSkillButton->node().position(), isMine, /*cloneOnly=*/true);
  if (effect) {
    // Added before the effect begins, so that no early report is lost.
    effect->targetHitCallback.Add(this, [hitOnce](Ref<VfxController>, Ref<Node> target) { hitOnce(target); });
    effect->BeginMainEffect(targets);
    // The wait also ends if the effect is destroyed before it finishes.
    co_await Until(
        [effect] { return !effect || effect->phaseStep() == VfxController::VFXState::FinishEffect; });
  }
  // Hits whatever the effect did not reach, without pauses. With no effect, three targets and 0.5
  // seconds each, the hits fall at 0, 0.5 and 1 second, and the routine ends at 1.5.
  while (!unhit->empty()) {
    hitOnce(unhit->front());
    if (!effect && secondsEach > 0) co_await Seconds(secondsEach);
  }
}

void ChampSkill::Reveal(Creature& target) {
  target.RemoveStatusByType(StatusType::Stealth, /*removeSustain=*/false, /*endEffect=*/true);
  const Ref<Pawn> pawn = Ref<Creature>(target).As<Pawn>();
  // The pawn is added to the blockers only after its stealth has been removed.
  if (pawn && pawn->GetIsBlocking()) board().AddBlockingPawn(*pawn);
}

void ChampSkill::PlaySound(const std::string& name) { SoundManager::instance->PlaySFX(name); }

void ChampSkill::Summon(std::vector<std::string> cardIds, std::optional<PawnStats> stats) const {
  // Can only shorten the list: with three ids and room for two, the last id is dropped.
  cardIds.resize(std::min<size_t>(cardIds.size(), RoomInRow()));
  if (!cardIds.empty()) match().SpecialSummon(side(), cardIds, stats);
}

int ChampSkill::RoomInRow() const {
  // Never below 0, because Summon turns the result into an unsigned size, where a negative number
  // would become huge and lift the limit.
  return std::max(GameConfigData::Get().maxSummonOnBoardCount - board().GetPawnCount(side()), 0);
}

void ChampSkill::OnPrepareToStartTurn() {
  // The event comes at the start of both sides' turns, and only the owner's own turn makes the
  // skill ready again.
  if (match().turnOwner() != side()) return;
  usedThisTurn = false;
  champSkillButton->UpdateSkillBtnContent();
}

int ChampSkill::ownerId() const { return match().PlayerIdOf(side()); }

bool ChampSkill::IsActing() const { return match().turnOwner() == side() && match().IsActingClient(); }

void ChampSkill::QueueUse(ChampSkillTargets targets) {
  // On an idle queue the use starts before this call returns, so a skill must finish its own
  // preparations first.
  ActionManager::instance->OnActionUseChampSkill(this, std::move(targets));
}

void ChampSkill::QueueContentUpdate(Json extraInfo) {
  // Goes through the queue as well, so the update does not overtake actions that are already
  // waiting.
  ActionManager::instance->OnAction(
      {.type = ActionType::ChampSkillContentUpdate, .champSkill = this, .extraInfo = std::move(extraInfo)});
}

}  // namespace gemward
