/*
 * Hurts, kills and removes pawns in two stages. Damage, new stats and outright kills set the
 * health and, once it is gone, deadType and killerPid, but leave the node standing. CheckIsDead
 * settles the mark, and Dead acts on it: a killed pawn goes to the graveyard and pays coins, while
 * one marked otherwise leaves the game. Both paths, like RemoveWithoutSkillTrigger, go through
 * ReleaseTies while the node still exists, because triggers and auras are looked up by that node.
 */
#include "game/board/board.h"
#include "game/board/look/pawn_face.h"
#include "game/board/look/picture_shatter.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/data/config/config_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/player_info.h"
#include "game/skills/trigger_manager.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

// The pawn's own skills are queued before its health drops, so a fatal hit queues them too,
// whereas the friendly trigger below needs a survivor. With 5 health and a Gut value of 1, a hit
// for 7 leaves 1 if Gut holds; without it the new health is -2 and the pawn is marked.
void Pawn::ReceiveDamage(int value, int attackerPid, bool playVfx, const std::string& onHitVFXName) {
  GameSceneMgr& match = *GameSceneMgr::instance;
  if (value > 0) QueueSkills({TriggerType::TakingDmg_ThisMinion});
  SetCurrentHp(value >= currentHp_ && SurvivesByGut() ? GetGutValue() : currentHp_ - value);
  MarkDeadIfNoHealth(attackerPid);
  BattleInfomationCanvas::instance->RecordPawnReceivedDamage(*this, value);
  if (value > 0 && currentHp_ > 0 && match.IsActingClient()) {
    TriggerManager::instance->ActivateAllTriggers(TriggerType::TakingDmg_FriendlyMinion, node());
  }
  ShowDamage(value);
  if (playVfx) ShowHitEffect(onHitVFXName);
  match.ShakeCamera();
}

// Gut holds only outside its own side's turn and only from above the Gut value: a pawn already at
// 1 with a Gut value of 1 dies to the next hit.
bool Pawn::SurvivesByGut() const {
  return GetHasGut() && currentHp_ > GetGutValue() && side() != GameSceneMgr::instance->turnOwner();
}

// The first mark wins, so later damage to a doomed pawn does not change who killed it.
void Pawn::MarkDeadIfNoHealth(int killer) {
  if (currentHp_ > 0 || deadType != DeadType::None) return;
  deadType = DeadType::Normal;
  killerPid = killer;
}

void Pawn::SetStats(int attack, int health, int skillUserPid) {
  Creature::SetStats(attack, health, skillUserPid);
  MarkDeadIfNoHealth(skillUserPid);
}

// Both numbers are read before either is written: a 2/5 pawn becomes 5/2. One with 0 attack ends
// with no health and is marked dead, with the skill's user as killer.
void Pawn::SwapStats(int skillUserPid) {
  SetStats(std::max(currentHp_, 0), GetBoundedAtk(), skillUserPid);
  AttachEffect(VFXManager::instance->GetVFXTemplate("SwapAtkHP"));
}

// Unlike MarkDeadIfNoHealth, this replaces an earlier mark, and Gut is not consulted.
void Pawn::KillImmediate(int killer, DeadType type) {
  currentHp_ = 0;
  deadType = type;
  killerPid = killer;
  if (type == DeadType::Assassinated) LeaveEffect(VFXManager::instance->GetVFXTemplate("vfx_Assassinated"));
}

void Pawn::Exterminate(bool isLightSeal) {
  KillImmediate(killerPid, isLightSeal ? DeadType::OutGameLightSeal : DeadType::OutGame);
}

// A pawn whose health went with a debuff or an aura counts as killed by the player in turn.
bool Pawn::CheckIsDead() {
  MarkDeadIfNoHealth(GameSceneMgr::instance->PlayerIdOf(GameSceneMgr::instance->turnOwner()));
  return deadType != DeadType::None;
}

void Pawn::Dead() {
  if (IsKilled()) {
    GoToGraveyard();
  } else {
    GiveUpCard();
  }
  if (deadType == DeadType::OutGameLightSeal) {
    LeaveEffect(VFXManager::instance->GetVFXTemplate("LightSealDestroy"));
    SoundManager::instance->PlaySFX("token_banish");
  }
  // The damage number moves to the board first, or it would vanish together with the pawn's node.
  if (shownNumber_) shownNumber_->SetParent(board().node(), true);
  node().DestroyImmediate();
}

void Pawn::GiveUpCard() {
  ReleaseTies();
  GameSceneMgr::instance->info(side()).AddToOutOfGameIdList(id_);
}

void Pawn::GoToGraveyard() {
  ReleaseTies();
  GameSceneMgr::instance->info(side()).AddToGraveyardIdList(id_);
  PayKillCoins();
  LeaveEffect(destroyParticle_)->GetInChildren<PictureShatter>()->Break(face_->picture());
  SoundManager::instance->PlaySFX("token_destroy");
  if (HaveDeathTrigger()) PlaySkillTriggerEffect(TriggerType::DeathEcho);
  BattleInfomationCanvas::instance->RecordPawnDeath(*this);
}

// The killer's side earns the coins for the card's rarity. When a pawn falls to its own side, they
// go to the public pool instead.
void Pawn::PayKillCoins() const {
  GameSceneMgr& match = *GameSceneMgr::instance;
  const int coins = ConfigDataManager::instance->GetMinionCoinAmount(match.battleMode(), cardData_->rarity);
  const Side killer = match.SideOfPlayer(killerPid);
  if (killer == side()) {
    match.publicCoinAmount += coins;
  } else {
    match.info(killer).AddCoin(coins);
  }
}

void Pawn::RemoveWithoutSkillTrigger() {
  DetachFromBoard();
  ReleaseTies();
  node().Destroy();
}

void Pawn::DetachFromBoard() { node().SetParent(board().node(), true); }

void Pawn::ReleaseTies() {
  TriggerManager::instance->RemoveSkillTriggers(node());
  for (const StatusPtr& status : statusList_) LeaveAuraOf(*status);
  EndAuras();
  DropGuard();
}

void Pawn::EndAuras() {
  board().RemoveSourceOfStatus(*this);
  board().RemoveSourceOfCardStatus(*this);
  bIsBuffer = bIsCardBuffer = false;
  // By source, since a second aura of a kind has replaced the first one's pattern.
  const Ref<Node> self = node();
  // The list is emptied before the loop, so nothing that a removal sets off can alter it midway.
  // Targets may have been destroyed since, hence the null check.
  for (const Ref<Node>& target : std::exchange(buffTargetList, {})) {
    if (!target) continue;
    Creature& creature = *target->Get<Creature>();
    // Walks a copy, because RemoveStatusById changes the creature's own list.
    for (const StatusPtr& status : std::vector(creature.GetStatusList())) {
      if (status->source == self) creature.RemoveStatusById(status->sourceId);
    }
  }
  for (const Ref<Node>& target : std::exchange(buffTargetCardList, {})) {
    if (!target) continue;
    Card& card = *target->Get<Card>();
    for (const CardStatusPtr& status : std::vector(card.cardStatusList)) {
      if (status->source == self) card.RemoveCardStatusById(status->sourceId);
    }
  }
}

}  // namespace gemward
