/*
 * Draws cards from the deck into the hand, and shows the fatigue card when a normal draw finds the
 * deck empty. The sender picks the deck index and puts it in the move, with -1 for no card; the
 * handlers take that card and advance the hand id counter.
 */
#include "engine/core/random.h"
#include "game/cards/deck/deck.h"
#include "game/cards/deck/fatigue_card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/player_info.h"
#include "game/match/tutorial/tutorial_director.h"
#include "game/match/zones/zone_move.h"
#include "game/online/match/game_room_manager.h"

namespace gemward {
namespace zones {
namespace {

JsonObject DrawMove(GameSceneMgr& match, Side side, int deckIndex) {
  JsonObject body{{"deckIndex", deckIndex}, {"target", match.PlayerIdOf(side)}};
  // The next id is only read here. Draw moves the counter on once the move is applied.
  if (deckIndex != -1) body["handUniqueId"] = match.nextHandCardId;
  return body;
}

// False when the move names no card.
bool Draw(const Move& move, Side side) {
  const CardPicks pick = move.Pick(side, Zone::Deck, "deckIndex");
  if (pick.size() == 0) return false;
  const int uniqueId = move.NewHandId(move.body["handUniqueId"], side);
  move.match.nextHandCardId = uniqueId + 1;
  move.match.hand(side).AddCardFromDraw(TakeCard(pick), uniqueId);
  return true;
}

// The cards that were drawn before it arrive first, and the one fatigue card serves both sides in turn.
Routine DrawFatigueCard(Ref<GameSceneMgr> match, Side side) {
  const MatchHold hold;
  // The count goes up before the wait, so a draw's damage is settled even while an earlier card is
  // still on show.
  const int damage = match->info(side).AddFatigueCount();
  co_await Until([match, side] {
    return match->hand(side).CheckCardQueueIsEmpty() && !match->fatigueCard->isShowing();
  });
  // The match can end during the wait, and then no fatigue is recorded or shown.
  if (match->HasEnded()) co_return;
  BattleInfomationCanvas::instance->RecordDrawFatigue(side);
  match->fatigueCard->Show(side, damage);
}

}  // namespace

void OnCardDrawn(const Move& move) {
  GameSceneMgr& match = move.match;
  const Side side = move.Player("target");
  const bool isStartTurnDraw = move.body["isStartTurnDraw"].Bool();
  // It is sent again after a reconnection.
  if (isStartTurnDraw && match.isStartDrawn[side]) return;
  if (!Draw(move, side)) {
    // An index of -1 counts as fatigue only if the deck is really empty here too.
    Require(match.deck(side).GetRemainingCardCount() == 0, "draws fatigue from a deck that has cards");
    match.hand(side).StartRoutine(DrawFatigueCard(match, side));
  }
  if (isStartTurnDraw) match.isStartDrawn[side] = true;
}

// The result of Draw is ignored, so a search that finds no card costs no fatigue.
void OnSpecificCardDrawn(const Move& move) { Draw(move, move.Player("target")); }

}  // namespace zones

void GameSceneMgr::StartTurnDrawCard(Side side) {
  tutorial::FinishStepAt({{tutorial::Stage::TutorialStage1_Old, {1}}});
  if (IsMine(side)) {
    const GameRoomManager& room = *GameRoomManager::instance;
    // The seed is set before the draw below picks its index, and the same turn start time gives
    // the same seed.
    Random::Rules().Seed(static_cast<int64_t>(room.GetTurnStartTime(room.GetRoundNum())));
  }
  DrawCardFromDeck(side, true);
}

void GameSceneMgr::DrawCardFromDeck(Side side, bool isStartTurnDraw) {
  JsonObject body = zones::DrawMove(*this, side, deck(side).DrawCardIndex());
  body["isStartTurnDraw"] = isStartTurnDraw;
  SendMove(EventCode::EvDrawCard, body);
}

void GameSceneMgr::DrawSpecificCardFromDeck(Side side, const std::string& cardId, bool isRandom) {
  SendMove(EventCode::EvDrawSpecificCard,
           zones::DrawMove(*this, side, deck(side).GetSpecificCardIndex(cardId, isRandom)));
}

void GameSceneMgr::DrawSpellFromDeck(Side side) {
  SendMove(EventCode::EvDrawSpecificCard, zones::DrawMove(*this, side, deck(side).DrawSpell()));
}

}  // namespace gemward
