/*
 * Picks cards from a copy of a zone's id list, so one move can name several cards while the zone
 * stays as it is. Each pick shrinks the copy, and the next one is looked up in what is left.
 */
#include "game/match/zones/card_picks.h"

#include "game/cards/card_search.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {

CardPicks::CardPicks(Side owner, Zone zone)
    : owner_(owner), zone_(zone), remaining_(GameSceneMgr::instance->GetCardIdList(owner, zone)) {
  if (zone != Zone::Hand) return;
  for (const Ref<Card>& card : GameSceneMgr::instance->hand(owner).cards()) {
    remainingUniqueIds_.push_back(card->cardUniqueId());
  }
}

bool CardPicks::Pick(const std::string& cardId) {
  const int place = FindCardIndex(remaining_, cardId, true);
  return place != -1 && PickAt(zone_ == Zone::Hand ? remainingUniqueIds_[place] : place);
}

bool CardPicks::PickAt(int index) {
  const auto place = zone_ == Zone::Hand
                         ? std::ranges::find(remainingUniqueIds_, index) - remainingUniqueIds_.begin()
                         : index;
  if (place < 0 || place >= std::ssize(remaining_)) return false;
  cardIds_.push_back(remaining_[place]);
  indexes_.push_back(index);
  // With a, b, c in a deck, PickAt(0) twice takes a, then b, and records indexes 0 and 0.
  remaining_.erase(remaining_.begin() + place);
  std::erase(remainingUniqueIds_, index);
  return true;
}

}  // namespace gemward
