/*
 * Changes a card's numbers and keeps the list of statuses that act on them. The Change methods add
 * a difference and show it, while SetStats replaces numbers and puts the buffs of statuses with a
 * source back on top. A status enters through AddCardStatus and leaves through
 * RemoveCardStatusById, which also unlinks the card from the pawn behind it. During a shield
 * trigger discount, realManaVal holds the cost to return to.
 */
#include "engine/widgets/text.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/face/card_face.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {
namespace {

constexpr int kShieldTriggerDiscount = 3;
constexpr float kNumberEffectSeconds = 1.5f;

}  // namespace

void Card::ChangeHealth(int delta) {
  cardHPVal += delta;
  ShowChange(*cardFace->activeStats().cardHp, delta);
}

void Card::ChangeAtk(int delta) {
  cardAtkVal += delta;
  ShowChange(*cardFace->activeStats().cardAtk, delta);
}

// During a discount the change goes to realManaVal and appears in cardManaVal after
// ResetShieldTrigger. The sign is turned for the effect because a lower cost is a gain: a delta of
// -1 shows a buff.
void Card::ChangeMana(int delta) {
  (hasShieldTrigger ? realManaVal : cardManaVal) += delta;
  ShowChange(*cardFace->activeStats().cardMana, -delta);
}

void Card::ShowChange(const Text& number, int gain) {
  UpdateText();
  if (!isMine || gain == 0) return;
  const Template effect =
      VFXManager::instance->GetVFXTemplate(gain > 0 ? "Card_NumberBuff" : "Card_NumberDebuff");
  if (effect) Instantiate(effect, number.node()).Destroy(kNumberEffectSeconds);
}

void Card::SetStats(int attack, int health, int cost) {
  OverrideCardValue(attack, health, cost);
  // Numbers left at kUnchanged are skipped, or their buffs would count twice. If the override
  // leaves the attack at 4, a sourced buff of 2 makes it 6.
  for (const CardStatusPtr& status : cardStatusList) {
    if (!status->source) continue;
    if (attack != kUnchanged) cardAtkVal += status->buffAtkVal;
    if (health != kUnchanged) cardHPVal += status->buffHealthVal;
    if (cost != kUnchanged) cardManaVal += status->buffManaVal;
  }
  // Or the end of a discount would bring the old cost back.
  if (cost != kUnchanged) realManaVal = cardManaVal;
  UpdateText();
}

// This edits the list alone, not the card's numbers. For one stat, a status with buffs 2/3/0 loses
// its attack and stays as 0/3/0, while 2/0/0 is dropped. One that had no buff in that stat stays.
void Card::RemoveCardStatsBuff(Stat stat) {
  std::erase_if(cardStatusList, [stat](const CardStatusPtr& status) {
    if (status->source) return false;
    if (stat == Stat::All) return true;
    int& buff = stat == Stat::Attack   ? status->buffAtkVal
                : stat == Stat::Health ? status->buffHealthVal
                                       : status->buffManaVal;
    return std::exchange(buff, 0) != 0 && status->buffAtkVal == 0 && status->buffHealthVal == 0 &&
           status->buffManaVal == 0;
  });
}

void Card::AddCardStatus(CardStatusPtr status) {
  AddCardStatusForRecover(status);
  status->ApplyEffect();
}

// Sets the target but applies no effect. AddCardStatus relies on the target being set before it
// calls ApplyEffect.
void Card::AddCardStatusForRecover(CardStatusPtr status) {
  status->target = node();
  cardStatusList.push_back(std::move(status));
}

void Card::RemoveCardStatusById(int sourceId) {
  const auto found = std::ranges::find(cardStatusList, sourceId, &CardStatus::sourceId);
  if (found == cardStatusList.end()) return;
  // This copy keeps the status usable after the erase, and EndEffect then runs with the status
  // already off the list.
  const CardStatusPtr status = *found;
  cardStatusList.erase(found);
  LeaveSourceOf(*status);
  status->EndEffect();
}

void Card::LeaveSourceOf(const CardStatus& status) {
  if (const Ref<Pawn> pawn = status.source ? status.source->Get<Pawn>() : nullptr) {
    std::erase(pawn->buffTargetCardList, Ref<Node>(node()));
  }
}

void Card::SetHasShieldTrigger(SkillData::ShieldTriggerType type) {
  // The cost is remembered only when the discount begins; later calls would otherwise store a
  // reduced one.
  if (!std::exchange(hasShieldTrigger, true)) realManaVal = cardManaVal;
  const bool isFree = type == SkillData::ShieldTriggerType::Zero;
  // A cost of 5 becomes 2, and a cost of 2 stops at 0.
  cardManaVal = isFree ? 0 : std::max(cardManaVal - kShieldTriggerDiscount, 0);
  UpdateText();
}

void Card::ResetShieldTrigger() {
  if (!std::exchange(hasShieldTrigger, false)) return;
  cardManaVal = realManaVal;
  UpdateText();
}

void Card::SetInsightVal(int value) {
  insightVal_ = value;
  insightVFX_->SetActive(value > 0 && myCardData->hasInsightfulVal);
  cardFace->ShowRule(value);
}

}  // namespace gemward
