/*
 * Brings pawns onto the board and changes the card of pawns already there. New pawns come out of
 * CreatePawn, which fills one from its setup and inserts it in its side's row; Summon then adds a
 * unique id, summon sickness, the standing auras and the landing animation. Evolving runs in two
 * halves: EvolvePawn works out the new setup and consumes the extra targets at once, and
 * OnEvolveChangeCardEnd puts the new card on when the animation calls back.
 */
#include "base/log.h"
#include "game/board/board.h"
#include "game/board/look/pawn_anim_bridge.h"
#include "game/board/pawn.h"
#include "game/board/pawn_row.h"
#include "game/cards/card.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/skills/action_manager.h"
#include "game/skills/skill_manager.h"
#include "game/skills/trigger_manager.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {
namespace {

void GiveSummonSickness(Pawn& pawn) {
  pawn.AddStatus(Status::Create(StatusType::SummonSickness, SkillManager::instance->TakeStatusSourceId()));
}

// An evolve counts as playing and summoning the new card.
void QueueEvolvedSkills(Pawn& pawn) {
  pawn.QueueSkills({TriggerType::CardPlay_ThatMinion, TriggerType::Summon_ThatMinion});
  if (!SkillTrigger::LastingSkillsOf(*pawn.GetCardData()).empty()) {
    ActionManager::instance->OnAction(
        {.type = ActionType::AddSkillTrigger, .cardId = pawn.GetId(), .pawnUniqueId = pawn.pawnUniqueId()});
  }
  // Unlike the skills queued on the pawn above, these moments go out through the TriggerManager,
  // with the pawn's node handed along.
  for (const TriggerType moment :
       {TriggerType::CardPlay_AfterYouPlayAnyCardType, TriggerType::CardPlay_TargetAnotherMinion,
        TriggerType::Summon_AfterYouSummon}) {
    TriggerManager::instance->ActivateAllTriggers(moment, pawn.node());
  }
}

}  // namespace

Ref<Pawn> Board::PlacePawn(int slot, const Card& card) {
  return Summon(card.side(), slot, PawnSetup::Of(card), {}, {});
}

Ref<Pawn> Board::SpecialSummonPawn(Side side, const PawnSetup& setup, PawnCallback onLanded,
                                   const std::string& summonVFXName) {
  // The pawn count serves as the slot, which puts the newcomer at the end: in a row of three it
  // gets slot 3.
  Ref<Pawn> pawn = Summon(side, GetPawnCount(side), setup, std::move(onLanded), summonVFXName);
  BattleInfomationCanvas::instance->RecordSpecialSummonPawn(side, *pawn);
  return pawn;
}

Ref<Pawn> Board::PlacePawnWithoutAnim(Side side, const PawnSetup& setup) {
  // Skips what Summon adds: no unique id, summon sickness or auras are given here, so whoever
  // needs them must set them on the returned pawn.
  Pawn& pawn = CreatePawn(side, GetPawnCount(side), setup);
  rows_[side]->FinishSlide();
  return pawn;
}

Pawn& Board::CreatePawn(Side side, int slot, const PawnSetup& setup) {
  Pawn& pawn = *Instantiate<Pawn>(pawnTemplate_, node());
  pawn.InitUI(setup, side);
  rows_[side]->Insert(pawn.node(), slot);
  return pawn;
}

Ref<Pawn> Board::Summon(Side side, int slot, const PawnSetup& setup, PawnCallback onLanded,
                        const std::string& summonVFXName) {
  Pawn& pawn = CreatePawn(side, slot, setup);
  // Attacks and the opponent's evolve look pawns up by this id.
  pawn.SetPawnUniqueId(GenerateCardUniqueId());
  GiveSummonSickness(pawn);
  GiveAurasTo(pawn);
  // A name passed in wins over the card's own. PlacePawn passes an empty one and so gets
  // overrideSummonVfx.
  const std::string& effectName = summonVFXName.empty() ? setup.data->overrideSummonVfx : summonVFXName;
  pawn.animBridge->PlaySummonAnimation(VFXManager::instance->GetSummonVFXTemplate(effectName),
                                       [&pawn, onLanded = std::move(onLanded)] {
                                         if (onLanded) onLanded(pawn);
                                       });
  return pawn;
}

void Board::TurnPawn(Pawn& pawn, const PawnSetup& setup, const std::string& turnVfxName) {
  // Read before the card is given up and written back after InitUI, so the turned pawn is still
  // found under the id it had. An evolved pawn gets a new one instead.
  const int uniqueId = pawn.pawnUniqueId();
  pawn.GiveUpCard();
  pawn.InitUI(setup, pawn.side());
  pawn.SetPawnUniqueId(uniqueId);
  GiveSummonSickness(pawn);
  GiveAurasTo(pawn);

  Template effect = VFXManager::instance->GetSummonVFXTemplate(turnVfxName);
  if (!effect) effect = VFXManager::instance->GetVFXTemplate("BanishToken");
  if (effect) Instantiate(effect, pawn.node().position());
}

void Board::EvolvePawn(const Card& card, const Nodes& targets, bool isEvolveSpecial) {
  Pawn& pawn = *targets.at(0)->Get<Pawn>();
  PawnSetup setup = PawnSetup::Of(card);
  if (isEvolveSpecial) {
    // Adds the old pawn's stats to the new card's and makes the sum the original value too. A 3/4
    // setup on a pawn with 2 attack and 5 health gives 5/9, with 5 and 9 as originals. Negative
    // attack counts as 0.
    setup.originalAtk = setup.attack += pawn.GetBoundedAtk();
    setup.originalMaxHp = setup.health += pawn.GetHp();
  }
  setup.evolveCounter = pawn.evolveCounter() + 1;
  // Action points carry over, so evolving neither spends nor restores them.
  setup.actionPoint = pawn.GetActionPoint();

  // The setup is captured by value, because the callback may run after this function has returned.
  pawn.animBridge->PlayEvolveAnimation([this, &pawn, setup] { OnEvolveChangeCardEnd(pawn, setup); });
  BattleInfomationCanvas::instance->RecordEvolvePawn(setup.data, pawn);
  if (GameSceneMgr::instance->IsActingClient()) {
    TriggerManager::instance->ActivateAllTriggers(TriggerType::Summon_WheneverYouSummon);
  }
  pawn.GiveUpCard();
  // Starts at 1, since target 0 is the pawn that evolves; the others are marked as leaving the
  // game and then removed.
  for (size_t i = 1; i < targets.size(); ++i) {
    Pawn& consumed = *targets[i]->Get<Pawn>();
    consumed.Exterminate(false);
    consumed.Dead();
  }
}

bool Board::EnemyEvolvePawn(const Card& card, const std::vector<int>& uniqueIds, bool isEvolveSpecial) {
  Nodes targets;
  for (const int id : uniqueIds) {
    const Ref<Node> target = GetPawnObjByUniqueId(id);
    // Stopping early leaves the list shorter than the ids, and the check below then refuses the
    // whole evolve before anything has changed. Ids 7 and 7 yield one target for two ids and are
    // refused.
    if (!target || target->Get<Pawn>()->isMine || std::ranges::count(targets, target) > 0) break;
    targets.push_back(target);
  }
  if (targets.empty() || targets.size() != uniqueIds.size()) {
    LogWarning("[Board] The opponent's evolve does not name its own pawns, each once");
    return false;
  }
  EvolvePawn(card, targets, isEvolveSpecial);
  return true;
}

void Board::OnEvolveChangeCardEnd(Pawn& pawn, const PawnSetup& setup) {
  pawn.InitUI(setup, pawn.side());
  pawn.SetPawnUniqueId(GenerateCardUniqueId());
  GiveAurasTo(pawn);
  if (GameSceneMgr::instance->IsActingClient()) QueueEvolvedSkills(pawn);
  UpdateBoardContent();
}

}  // namespace gemward
