/*
 * Holds what pawns and champions share: health and attack with their labels, the highlight and the
 * display of hits. Each stat has a current and an original value, and health a maximum as well.
 * The setters end in UpdateLabels, so code that writes a field directly has to finish with one of
 * them to keep the labels right.
 */
#include "game/board/creature.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/board/board.h"
#include "game/data/config/game_config_data.h"
#include "game/skills/statuses/buff_health_atk.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {

void Creature::Describe(Binder& binder) {
  FIELDS(healthText_, highlight_, hitAnimator_, damageNumber_, healNumber_, isMine);
  // Optional because a champion has no attack label; UpdateLabels stops before the attack part
  // when it is missing.
  OPTIONAL_FIELDS(atkText_);
}

Board& Creature::board() { return *Board::instance; }

void Creature::SetCurrentHp(int health) {
  currentHp_ = health;
  UpdateLabels();
}

void Creature::SetMaxHealth(int health) {
  maxHp_ = health;
  UpdateLabels();
}

void Creature::SetOriginalMaxHp(int health) {
  originalMaxHp_ = health;
  UpdateLabels();
}

void Creature::SetHpToVal(int health) {
  originalMaxHp_ = health;
  SetCurrentAndMaxHealth(health);
}

void Creature::SetCurrentAndMaxHealth(int health) {
  maxHp_ = health;
  SetCurrentHp(health);
}

void Creature::ChangeMaxHealth(int delta) {
  maxHp_ += delta;
  // Lowering the maximum cuts current health, but raising it does not heal: 5/5 becomes 5/7 with
  // +2, and 4/4 with -1.
  SetCurrentHp(std::min(currentHp_, maxHp_));
}

void Creature::ChangeCurrentAndMaxHealth(int delta) {
  // Current health moves first, so the cap in ChangeMaxHealth applies to the new value: 3/5 with
  // +2 becomes 5/7.
  currentHp_ += delta;
  ChangeMaxHealth(delta);
}

void Creature::RestoreHP(int amount) {
  SetCurrentHp(std::min(currentHp_ + amount, maxHp_));
  // Shows the amount asked for, not what was gained: healing 3 at 4/5 ends at 5 and shows 3.
  ShowNumber(healNumber_, amount);
}

void Creature::SetAtk(int attack) {
  atk_ = attack;
  UpdateLabels();
}

void Creature::SetOriginalAtk(int attack) {
  originalAtk_ = attack;
  UpdateLabels();
}

void Creature::SetAtkToVal(int attack) {
  originalAtk_ = attack;
  SetAtk(attack);
}

void Creature::SetStats(int attack, int health, int skillUserPid) {
  int auraAtk = 0;
  int auraHealth = 0;
  int auraMaxHealth = 0;
  for (const StatusPtr& status : statusList_) {
    const auto* buff = dynamic_cast<const BuffHealthAtk*>(status.get());
    // Only buffs with a source, those from auras, are summed up; the creature's own are
    // overwritten by the new stats.
    if (!buff || !buff->source) continue;
    auraAtk += buff->buffAtkVal;
    auraMaxHealth += buff->buffHealthVal;
    // Some auras raise just the maximum, so the two health sums are kept apart.
    if (buff->ChangesCurrentHealth()) auraHealth += buff->buffHealthVal;
  }
  if (attack != kUnchanged) {
    SetAtkToVal(attack);
    ChangeAtk(auraAtk);
  }
  if (health != kUnchanged) {
    SetHpToVal(health);
    // Must precede the maximum, which also refreshes the labels. Health 4 with an aura of 2 gives
    // 6/6, or 4/6 if the aura leaves current health alone. The original stays 4.
    currentHp_ += auraHealth;
    ChangeMaxHealth(auraMaxHealth);
  }
}

void Creature::RemoveStatsBuff(StatField field) {
  // Walks a copy of the list, since erasing from the one being walked would break the loop.
  for (const StatusPtr& status : std::vector(statusList_)) {
    auto* const buff = dynamic_cast<BuffHealthAtk*>(status.get());
    if (!buff || buff->source) continue;
    if (field != StatField::Health) buff->buffAtkVal = 0;
    if (field != StatField::Attack) buff->buffHealthVal = 0;
    // A +2/+2 buff that loses its attack part stays as +0/+2, and goes once the health part is
    // cleared too.
    if (buff->buffAtkVal == 0 && buff->buffHealthVal == 0) std::erase(statusList_, status);
  }
  UpdateStatusUI();
}

void Creature::SetHighlightState(HighlightState state) {
  // Setting the same state again must not overwrite the previous one with the current one.
  if (state == currHighlightState) return;
  preHighlightState = currHighlightState;
  TempSetHighlightState(state);
}

void Creature::ResetHighlightState() {
  // Clears the remembered state as well, so that ending a temporary highlight cannot bring back an
  // old one.
  preHighlightState = HighlightState::Defualt;
  TempSetHighlightState(HighlightState::Defualt);
}

void Creature::TempSetHighlightState(HighlightState state) {
  currHighlightState = state;
  SetHighlight(state);
}

void Creature::SetHighlight(HighlightState state) {
  highlight_->SetEnabled(state != HighlightState::None);
  highlight_->color = HighlightColor(state);
}

void Creature::UpdateLabels() {
  const GameConfigData& config = GameConfigData::Get();
  healthText_->SetNumber(currentHp_);
  // At full health the colour compares the maximum with the original, so 7/7 on an original 5 is
  // judged as 7 against 5.
  healthText_->color =
      currentHp_ == maxHp_ ? config.NumberColor(maxHp_, originalMaxHp_) : config.damagedColor;
  if (!atkText_) return;
  atkText_->SetNumber(GetBoundedAtk());
  // Compared as shown: an attack of -2 reads 0 and is coloured as 0 against the original.
  atkText_->color = config.NumberColor(GetBoundedAtk(), originalAtk_);
}

void Creature::ShowDamage(int value) {
  hitAnimator_->SetTrigger("BeingDamage");
  shownNumber_ = ShowNumber(damageNumber_, value);
}

Ref<Node> Creature::ShowNumber(const Template& number, int value) const {
  Ref<Node> shown = AttachEffect(number);
  shown->GetInChildren<Text>()->SetNumber(value);
  return shown;
}

void Creature::ShowHitEffect(const std::string& onHitVFXName) {
  VFXManager& effects = *VFXManager::instance;
  // A copy of its own, since the hit may come from the skill whose effect is the current one.
  if (const Template skillEffect = effects.GetSkillVFXTemplate(onHitVFXName)) {
    return LeaveEffect(skillEffect)->Get<VfxController>()->BeginMainEffect({node()});
  }
  const Template named = effects.GetVFXTemplate(onHitVFXName);
  LeaveEffect(named ? named : effects.GetVFXTemplate("PawnOnHit"));
}

Ref<Node> Creature::AttachEffect(const Template& effect) const {
  return effect ? &Instantiate(effect, node()) : nullptr;
}

Ref<Node> Creature::LeaveEffect(const Template& effect) const {
  return effect ? &Instantiate(effect, node().position()) : nullptr;
}

}  // namespace gemward
