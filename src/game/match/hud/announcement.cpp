/*
 * Shows the turn banner as a coroutine that the caller can await. `Announce` starts the clip and
 * waits on `isPlaying_`, which `AnimationEnded` clears; both that method and `PlaySFX` are bound
 * by name in `Describe`.
 */
#include "game/match/hud/announcement.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/widgets/text.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(Announcement);

void Announcement::Describe(Binder& binder) {
  FIELDS(animator_, turnText_, roundText_);
  METHOD(PlaySFX);
  METHOD(AnimationEnded);
}

Routine Announcement::Announce(Side turnOwner, int roundNum) {
  turnText_->SetTerm(IsMine(turnOwner) ? "GameScene/YourTurn_Text" : "GameScene/EnemyTurn_Text");
  roundText_->SetText(Translate("GameScene/Round_Text") + std::to_string(roundNum));
  // Only the clip's last event ends the banner, so without the clip there is none.
  const char* const clip = IsMine(turnOwner) ? "announcePlayer" : "announceEnemy";
  if (!animator_ || !animator_->HasState(clip)) co_return;
  // Set before the clip starts, because the wait below would end at once if it were still false.
  isPlaying_ = true;
  animator_->Play(clip);
  co_await Until([this] { return !isPlaying_; });
}

void Announcement::PlaySFX() { SoundManager::instance->PlaySFX("changeTurn"); }

}  // namespace gemward
