/*
 * Shows a side's hero and applies damage to it, with shields standing in front of its health. The
 * three damage entry points differ in how they treat shields and share LoseHealth for the loss
 * itself. The shield count belongs to the side's PlayerInfo: this class reads it, queues an action
 * for each shield that should break, and redraws the icons when told of a change. Skills and
 * triggers are raised on the acting client only.
 */
#include "game/board/champion.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/board/look/picture_shatter.h"
#include "game/data/champions/champion_data.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/player_info.h"
#include "game/skills/action_manager.h"
#include "game/skills/trigger_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(Champion);

void Champion::Describe(Binder& binder) {
  Creature::Describe(binder);
  FIELDS(animator_, champMaskObj_, portrait_, frameSprite_, background_, nameText_, iconsAndValues_);
  FIELDS(shieldObjs_, shieldValue_, shieldGenEffect_, shieldDestroyEffect_, defeatEffect_);
  // Makes both methods reachable by name; no code in this class calls them directly.
  METHOD(Shatter);
  METHOD(AnimationEnded);
}

void Champion::InitUI(ChampionDataPtr data, Side side) {
  GameSceneMgr& match = *GameSceneMgr::instance;
  creatureType = CreatureType::hero;
  // side() is derived from this flag, and the shield lookup relies on side() in turn.
  isMine = IsMine(side);
  playerID = match.PlayerIdOf(side);
  champData_ = std::move(data);
  id_ = champData_->id;
  SetHpToVal(GameConfigData::Get().champMaxHp);
  ResetHighlightState();

  nameText_->SetTerm(champData_->TermOf("Name"));
  portrait_->sprite = champData_->battleThumbnail;
  const auto visuals = match.ChampionVisualDict.find(id_);
  if (visuals == match.ChampionVisualDict.end() || !visuals->second.battleCharacterObj) return;
  // A champion with a battle figure shows that in place of the portrait.
  Instantiate(visuals->second.battleCharacterObj, champMaskObj_);
  // Only hidden: its sprite stays set, and Shatter uses it for the pieces.
  portrait_->SetEnabled(false);
}

void Champion::SetFrameSprite(const Sprite& sprite) {
  if (sprite) frameSprite_->sprite = sprite;
}

void Champion::SetChampBgSprite(const Sprite& sprite) {
  if (sprite) background_->sprite = sprite;
}

void Champion::ShowIconNVal() {
  for (const Ref<Node>& part : iconsAndValues_) part->SetActive(true);
}

void Champion::ReceiveDirectDamage(int value) {
  LoseHealth(value);
  onReceiveDamage();
  FireDamageTriggers(value);
  GameSceneMgr::instance->ShakeCamera();
  CheckGamePhase();
}

void Champion::ReceiveDamage(int value, int attackerPid, bool playVfx, const std::string& onHitVFXName) {
  // One shield is enough for a hit of any size: 9 damage against a single shield costs no health
  // and queues one explosion.
  if (GetShieldCount() > 0) {
    QueueShieldExplosion();
  } else {
    LoseHealth(value);
    onReceiveDamage();
    CheckGamePhase();
  }
  if (!onHitVFXName.empty()) ShowHitEffect(onHitVFXName);
  GameSceneMgr::instance->ShakeCamera();
}

void Champion::ReceiveBreakerDamage(int atkVal, int breakerVal) {
  const int shields = GetShieldCount();
  // Attack 5 against 2 shields leaves 3 damage. Attack 2 against 3 gives -1, which costs no health
  // below and fires no trigger.
  const int damage = atkVal - shields;
  if (shields == 0) {
    LoseHealth(damage);
    CheckGamePhase();
  } else if (damage > 0) {
    LoseHealth(damage);
    onReceiveDamage();
  }
  // No more shields break than there were at the start: a breaker value of 3 against 2 shields
  // queues two explosions.
  for (int broken = 0; broken < std::min(breakerVal, shields); ++broken) QueueShieldExplosion();
  FireDamageTriggers(damage);
  GameSceneMgr::instance->ShakeCamera();
}

void Champion::LoseHealth(int value) {
  // Health stops at 0, but the number shown and recorded is the full hit: 5 damage at 3 health
  // leaves 0 and shows 5.
  SetCurrentHp(std::max(currentHp_ - value, 0));
  ShowDamage(value);
  BattleInfomationCanvas::instance->RecordChampReceivedDamage(*this, value);
}

void Champion::QueueShieldExplosion() const {
  // The count is not lowered here, only the action queued.
  if (!GameSceneMgr::instance->IsActingClient()) return;
  ActionManager::instance->OnAction(
      {.type = isMine ? ActionType::ShieldExplode : ActionType::EnemyShieldExplode});
}

void Champion::FireDamageTriggers(int value) {
  if (value <= 0 || !GameSceneMgr::instance->IsActingClient()) return;
  TriggerManager::instance->ActivateAllTriggers(TriggerType::TakingDmg_YourHero, node());
}

void Champion::CheckGamePhase() const {
  // Only the local player's champion sets off this check.
  if (isMine) GameSceneMgr::instance->CheckGamePhase();
}

int Champion::GetShieldCount() const { return GameSceneMgr::instance->info(side()).GetShieldCount(); }

void Champion::ChangeShieldDisplay(int shieldCount, int addValue, bool showEffect) {
  const int newCount = shieldCount + addValue;
  SetShieldDisplay(newCount);
  // The breaking sound plays even without the effect, while the sound for new shields needs
  // showEffect.
  if (addValue < 0) SoundManager::instance->PlaySFX("shieldBreak");
  if (!showEffect) return;
  if (addValue > 0) SoundManager::instance->PlaySFX("shield_add");
  for (int i = 0; i < std::ssize(shieldObjs_); ++i) {
    // Skips icons whose state stays the same. Going from 2 to 4 plays the effect at indices 2 and
    // 3; going from 3 to 2 plays it at index 2.
    if ((i < shieldCount) == (i < newCount)) continue;
    Instantiate(addValue > 0 ? shieldGenEffect_ : shieldDestroyEffect_, shieldObjs_[i]->position());
  }
}

void Champion::SetShieldDisplay(int shieldCount) {
  for (int i = 0; i < std::ssize(shieldObjs_); ++i) shieldObjs_[i]->SetActive(i < shieldCount);
  // The number appears only when the icons run out: with five icons, 6 shoots up as text and 5
  // leaves it blank.
  shieldValue_->SetText(shieldCount > std::ssize(shieldObjs_) ? std::to_string(shieldCount) : "");
}

void Champion::PlayDefeat() {
  SetHighlightState(HighlightState::None);
  animator_->Play("ChampDeath");
}

void Champion::Shatter() {
  // Left at the champion's position rather than attached, so the pieces do not depend on its node.
  LeaveEffect(defeatEffect_)->GetInChildren<PictureShatter>()->Break(portrait_->sprite);
  GameSceneMgr::instance->ShakeCamera();
}

void Champion::AnimationEnded() { GameSceneMgr::instance->OnDeathAnimationEnded(); }

Color Champion::HighlightColor(HighlightState state) const {
  return GameConfigData::Get().GetChampionHighlightColor(state);
}

}  // namespace gemward
