/*
 * Fills the banner with one champion's sprite and texts and keeps the callback that hands control
 * back at the end. Setup has to run before OnAnimFinish, or there is nothing to call.
 */
#include "game/skills/champions/hero_cut_in_anim_controller.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/champions/champion_data.h"

namespace gemward {

REGISTER_TYPE(HeroCutInAnimController);

void HeroCutInAnimController::Describe(Binder& binder) {
  FIELDS(figureAnimator_, animationName_, portrait_, championName_, skillName_);
  METHOD(PlayFigure);
  METHOD(OnAnimFinish);
}

void HeroCutInAnimController::Setup(const ChampionData& champion, bool isMine, Action callback) {
  callback_ = std::move(callback);
  portrait_->sprite = champion.battleThumbnail;
  championName_->SetTerm(champion.TermOf("ShortName"));
  skillName_->SetTerm(champion.TermOf("SkillName"));
  GetComponent<Animator>()->SetBool("IsMine", isMine);
}

void HeroCutInAnimController::PlayFigure() { figureAnimator_->Play(animationName_); }

void HeroCutInAnimController::OnAnimFinish() {
  // An empty callback is allowed. The call comes before Destroy because callback_ belongs to this
  // component.
  if (callback_) callback_();
  node().Destroy();
}

}  // namespace gemward
