/*
 * Show stores the side and damage and starts the animation; GetFatigueDamage then deals that
 * damage and refreshes the board, and hiding the node releases the match through OnDisable.
 */
#include "game/cards/deck/fatigue_card.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/widgets/text.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(FatigueCard);

void FatigueCard::Describe(Binder& binder) {
  FIELDS(damageText_, anim_);
  METHOD(GetFatigueDamage);
  METHOD(DisappearAnimationEnded);
}

void FatigueCard::Show(Side side, int damage) {
  side_ = side;
  damage_ = damage;
  // Emplacing ends any hold left from an earlier Show, so the card has one at most.
  hold_.emplace();
  damageText_->SetText(
      fmt::format("{} {} {}", Translate("GameScene/Take_Text"), damage, Translate("GameScene/Damage_Text")));
  node().SetActive(true);
  anim_->Play(IsMine(side) ? "Draw" : "EnemyDraw");
  SoundManager::instance->PlaySFX("fatigueShow");
}

void FatigueCard::GetFatigueDamage() {
  Board::instance->GetChampion(side_)->ReceiveDirectDamage(damage_);
  Board::instance->UpdateBoardContent();
}

}  // namespace gemward
