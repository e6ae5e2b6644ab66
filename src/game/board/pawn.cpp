/*
 * Holds a pawn's state in play: its card, stats, action points and blocking. InitUI fills it from
 * a setup, and the status code in Creature calls back through OnStatusChanged and UpdateStatusUI,
 * which keep the guard and the face up to date. Whether it can block is derived from its statuses
 * and the blocks already used, so each change to either has to pass through UpdateBlocking. Skills
 * are not run here but queued with the ActionManager.
 */
#include "game/board/pawn.h"
#include "game/match/tutorial/tutorial_game_manager.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "game/board/board.h"
#include "game/board/look/pawn_anim_bridge.h"
#include "game/board/look/pawn_face.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/play/play_rules.h"
#include "game/skills/action_manager.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

// Whether a skill of this trigger can fire again and again while its pawn just stands there.
bool IsOngoing(TriggerType type) {
  using enum TriggerType;
  // A trigger that is not in this list counts as ongoing, which gives its pawn the skill badge and
  // the flash. A new one-off trigger therefore has to be added here.
  constexpr TriggerType kOneOff[] = {None,          CardPlay_ThatMinion,  Summon_ThatMinion,
                                     DeathEcho,     ShieldTrigger,        Active,
                                     SpecialActive, DeckDiscard_ThatCard, Count};
  return std::ranges::count(kOneOff, type) == 0;
}

bool IsLocalPlayerToAct() { return GameSceneMgr::instance->IsMyTurn() && !GameSceneMgr::instance->turnEnded; }

}  // namespace

REGISTER_TYPE(Pawn);

void Pawn::Describe(Binder& binder) {
  Creature::Describe(binder);
  FIELDS(pawnAnimator, animBridge, face_, destroyParticle_);
}

void Pawn::InitUI(const PawnSetup& setup, Side side) {
  // Comes first, as it clears the id, the statuses and the counters of whatever the pawn was
  // before.
  ResetData();
  isMine = IsMine(side);
  playerID = GameSceneMgr::instance->PlayerIdOf(side);
  cardData_ = setup.data;
  id_ = cardData_->cardId;
  currentHp_ = maxHp_ = setup.health;
  originalMaxHp_ = setup.originalMaxHp;
  atk_ = setup.attack;
  originalAtk_ = setup.originalAtk;
  actionPoint_ = setup.actionPoint;
  insightVal_ = setup.insightVal;
  deathCount_ = setup.deathCount;
  SetEvolveCounter(setup.evolveCounter);
  face_->ShowCard(cardData_);
  UpdateLabels();
  // Needs cardData_ to be set, since the badges depend on the card's triggers.
  UpdateStatusUI();
}

void Pawn::ResetData() {
  SetPawnUniqueId(0);
  // The statuses are dropped without EndEffect, as the stats are about to be overwritten anyway;
  // only their effect objects have to be destroyed.
  for (const StatusPtr& status : std::exchange(statusList_, {})) {
    if (status->vfxObject) status->vfxObject->Destroy();
  }
  deadType = DeadType::None;
  attackedCounter = attackedChampionCounter = blockCountByTurn_ = 0;
  attacked_ = canBeTargeted_ = false;
  ResetHighlightState();
}

void Pawn::SetPawnUniqueId(int id) {
  pawnUniqueId_ = id;
  face_->DebugText(GameConfigData::Get().isDebugCard ? std::to_string(id) : "");
}

void Pawn::SetEvolveCounter(int uses) {
  evolveCounter_ = uses;
  face_->ShowEvolveCounter(uses);
}

bool Pawn::GetCanAtk() const { return GetCanUseActive() && !GetCanNotAttack() && GetBoundedAtk() > 0; }

bool Pawn::CanDrag() const {
  return isMine && IsLocalPlayerToAct() && GetCanAtk() && TutorialGameManager::PermitsAttacker(*this);
}

bool Pawn::GetCanAttackChampion() const {
  return !ContainStatus(StatusType::Rush) && !ContainStatus(StatusType::CannotAttackChampion);
}

// The highest Breaker counts, not the sum: 2 and 3 break 3 shields. Without one, an attack breaks
// 1.
int Pawn::GetBreakerValue() const {
  int shields = 1;
  for (const StatusPtr& breaker : GetSpecificStatusFromList(StatusType::Breaker)) {
    shields = std::max(shields, breaker->value);
  }
  return shields;
}

void Pawn::RemoveSummonSickness() {
  for (const StatusPtr& sickness : GetSpecificStatusFromList(StatusType::SummonSickness)) {
    // Removal goes by source, so it also takes other statuses that share the sourceId. The loop is
    // over a copy, which makes erasing from the list possible here.
    RemoveStatusById(sickness->sourceId);
  }
}

void Pawn::AddActionPoint(bool removeSummonSickness) {
  if (removeSummonSickness) RemoveSummonSickness();
  ++actionPoint_;
}

void Pawn::PayForActiveSkill(bool choosesTargets, bool isSpecial) {
  // Choosing targets gives the pawn away. Stealth that another pawn sustains has a source and
  // therefore stays.
  if (choosesTargets) RemoveStatusByType(StatusType::Stealth, false, true);
  UseActionPoint();
  if (isSpecial) UseEvolveCounter();
}

void Pawn::CheckCanUseActionPoint() {
  if (!IsLocalPlayerToAct() || !GetCanUseActive()) return ResetHighlightState();
  if (!CanUseActiveSkill(*this) && !GetCanAtk()) return;
  SetHighlightState(HighlightState::Usable);
  preHighlightState = HighlightState::Usable;
}

void Pawn::PassedRound() {
  // Set and not added to, so points left over or granted in the last round do not carry on.
  actionPoint_ = 1;
  attackedCounter = attackedChampionCounter = 0;
  attacked_ = false;
  // Goes through the setter so that a pawn that had used up its blocks raises its guard again.
  SetBlockCount(0);
}

int Pawn::GetBlockValue() const {
  int blocks = 0;
  for (const StatusPtr& blocker : GetSpecificStatusFromList(StatusType::BlockBuff)) {
    // Unlimited wins wherever it stands in the list, and is tested by equality so that the result
    // does not depend on how its value compares with a real count.
    if (blocker->value == kUnlimitedBlocks) return kUnlimitedBlocks;
    blocks = std::max(blocks, blocker->value);
  }
  return blocks;
}

void Pawn::SetBlockCount(int count) {
  blockCountByTurn_ = count;
  UpdateBlocking();
  UpdateStatusUI();
}

bool Pawn::CheckCanStillBlock() const {
  const int blocks = GetBlockValue();
  // With 2 blocks, a count of 0 or 1 still lets it block and a count of 2 does not.
  return blocks == kUnlimitedBlocks || blockCountByTurn_ < blocks;
}

void Pawn::OnStatusChanged(StatusType type) {
  // The two types that UpdateBlocking reads; other statuses cannot alter its outcome.
  if (type == StatusType::BlockBuff || type == StatusType::Stealth) UpdateBlocking();
}

// A hidden blocker keeps its guard up, but nobody has to attack it.
void Pawn::UpdateBlocking() {
  // isBlocking_ is the guard that the player sees, while the board's list holds those that must be
  // attacked. With Stealth the pawn has the first but is not in the second.
  SetIsBlocking(CheckCanStillBlock());
  if (isBlocking_ && !GetHasStealth()) {
    board().AddBlockingPawn(*this);
  } else {
    board().RemoveBlockingPawn(*this);
  }
}

void Pawn::SetIsBlocking(bool blocking) {
  // UpdateBlocking runs on many occasions, and without this each would attach another effect and
  // play the sound again.
  if (blocking == isBlocking_) return;
  if (blocking) {
    isBlocking_ = true;
    blockingVfx_ = AttachEffect(VFXManager::instance->GetVFXTemplate("VFX_taunt"));
  } else {
    DropGuard();
    LeaveEffect(VFXManager::instance->GetVFXTemplate("VFX_tauntDestroy"));
  }
  SoundManager::instance->PlaySFX(blocking ? "pawn_blockStart" : "pawn_blockEnd");
}

// Ends the guard without the closing effect and sound, which SetIsBlocking adds itself.
void Pawn::DropGuard() {
  isBlocking_ = false;
  board().RemoveBlockingPawn(*this);
  if (blockingVfx_) blockingVfx_->DestroyImmediate();
}

bool Pawn::HaveDeathTrigger() const { return cardData_->ContainSkillTriggerType(TriggerType::DeathEcho); }

bool Pawn::HaveSkillTrigger() const {
  return std::ranges::any_of(cardData_->skillList, IsOngoing, &SkillData::triggerType);
}

void Pawn::QueueSkills(const std::vector<TriggerType>& triggers) {
  // Only the acting client queues the skills, so that one trigger does not raise the same action
  // from both.
  if (!GameSceneMgr::instance->IsActingClient()) return;
  // Keeps hold of the card whose skills are being walked, even if cardData_ is changed by an
  // action meanwhile.
  const CardDataPtr card = cardData_;
  for (const SkillDataPtr& skill : card->skillList) {
    if (std::ranges::count(triggers, skill->triggerType) == 0) continue;
    ActionManager::instance->OnAction({.type = ActionManager::SkillActionOf(side()),
                                       .cardId = card->cardId,
                                       .skillData = skill,
                                       .source = node(),
                                       .checkContainSource = true});
  }
}

// DeathEcho leaves its effect behind and sounds only if there was one. CardPlay_ThatMinion
// attaches its effect to the pawn. Ongoing triggers flash at the badge, and of a named skill group
// only the main skill does so; the remaining one-off triggers show nothing.
void Pawn::PlaySkillTriggerEffect(TriggerType type, const std::string& skillGroupName, bool isGroupMain) {
  VFXManager& effects = *VFXManager::instance;
  if (type == TriggerType::DeathEcho) {
    if (LeaveEffect(effects.GetTriggerTypeVFXTemplate(type)))
      SoundManager::instance->PlaySFX("pawn_deathEcho");
    return;
  }
  if (type == TriggerType::CardPlay_ThatMinion) {
    AttachEffect(effects.GetTriggerTypeVFXTemplate(type));
  } else if (!IsOngoing(type) || (!skillGroupName.empty() && !isGroupMain)) {
    return;
  } else if (const Ref<Node> flash = LeaveEffect(effects.GetDefualtSkillTriggerVFXTemplate())) {
    // IconsOf puts the skill trigger badge first, so the first icon's position is where that badge
    // sits.
    flash->SetPosition(face_->firstIconPosition());
  }
  SoundManager::instance->PlaySFX("pawn_buff");
}

void Pawn::UpdateStatusUI() { face_->ShowStatuses(*this); }

Color Pawn::HighlightColor(HighlightState state) const {
  return GameConfigData::Get().GetPawnHighlightColor(state);
}

}  // namespace gemward
