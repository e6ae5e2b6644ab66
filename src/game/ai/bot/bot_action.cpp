/*
 * Plays one bot move as a routine, from the opening delay through the wait for the host to the
 * closing delay, and answers whether the bot may act.
 */
#include "game/ai/bot/bot_action.h"

#include "engine/assets/binder.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/match/game_scene_mgr.h"

namespace gemward::bot {

bool IsBotsTurn() {
  const GameSceneMgr* match = GameSceneMgr::instance.get();
  return match && !match->HasEnded() && match->turnOwner() == Side::Enemy && !match->turnEnded;
}

bool IsBotsTurnIdle() { return SinglePlayModeManager::instance && SinglePlayModeManager::instance->CanAct(); }

void ActionBase::Describe(Binder& binder) { OPTIONAL_FIELDS(enable, preActionTime, postActionTime); }

void ActionBase::Prepare(BotPlayProfile& owner, const DeckMetadata* metadata) {
  profile = &owner;
  deckMetadata = metadata;
  ActionStateThisTurn = 0;
  OnTurnStart();
}

// A move that the turn's end has overtaken still plays out, but the match's end does not wait for it.
Routine ActionBase::DoAction() {
  madeMove_ = false;
  if (preActionTime > 0) co_await Seconds(preActionTime);
  co_await Until([] { return !IsBotsTurn() || IsBotsTurnIdle(); });
  // The wait above also ends when the turn does, so idleness is asked again before the move is
  // made.
  madeMove_ = IsBotsTurnIdle() && MakeMove();
  if (madeMove_) {
    co_await Until([] {
      const GameSceneMgr* match = GameSceneMgr::instance.get();
      return !match || match->HasEnded() || match->IsIdle();
    });
  }
  if (postActionTime > 0) co_await Seconds(postActionTime);
  // The choice is dropped even when no move was made, while madeMove_ stays for the caller to
  // read.
  ClearChoice();
}

}  // namespace gemward::bot
