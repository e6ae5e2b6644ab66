/*
 * Reads the top card first and then passes its destination to ReviewDeckCard as parameters; an
 * empty deck ends the routine early.
 */
#include "game/skills/champions/scout_skill.h"

#include "engine/assets/binder.h"
#include "game/cards/deck/deck.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {
namespace {

constexpr int kTop = 0;

}  // namespace

REGISTER_TYPE(ScoutSkill);

Routine ScoutSkill::MoveCards(Use) {
  GameSceneMgr& match = ChampSkill::match();
  const Deck& deck = match.deck(side());
  if (deck.GetRemainingCardCount() == 0) co_return;
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(deck.GetCardIdByIndex(kTop));
  // An id without card data counts as no minion, so that card goes to the bottom.
  const bool isMinion = card && card->cardType == CardData::Type::Minion;
  match.ReviewDeckCard(side(), kTop,
                       {{"toHand", isMinion}, {"placeAt", static_cast<int>(DeckPosition::Bottom)}});
}

}  // namespace gemward
