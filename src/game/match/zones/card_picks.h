#pragma once

#include <string>
#include <vector>

#include "game/match/side.h"

namespace gemward {

enum class Zone { Deck, Hand, Graveyard, Mana, Shields };

// Cards chosen one after another from one zone, for a move to take. The zone itself is not touched until that
// move is applied, so send it before anything else changes the zone.
//
//   CardPicks picks(side, Zone::Graveyard);
//   picks.Pick(ActionCategory::GetIdByCategory(picks.remaining(), ...));
//   match.SpecialSummonFromZone(side, picks);
class CardPicks {
 public:
  CardPicks(Side owner, Zone zone);

  // The ids of the cards not picked yet, in the zone's order.
  const std::vector<std::string>& remaining() const { return remaining_; }
  // Picks any copy of that card, gold or plain. False when there is none.
  bool Pick(const std::string& cardId);
  // By what `indexes` holds for it. False when there is no such card.
  bool PickAt(int index);

  Side owner() const { return owner_; }
  Zone zone() const { return zone_; }
  int size() const { return static_cast<int>(cardIds_.size()); }
  const std::vector<std::string>& cardIds() const { return cardIds_; }
  // Each card's place once the earlier picks have gone; for a hand card, its unique id.
  const std::vector<int>& indexes() const { return indexes_; }

 private:
  Side owner_;
  Zone zone_;
  std::vector<std::string> remaining_;
  std::vector<int> remainingUniqueIds_;
  std::vector<std::string> cardIds_;
  std::vector<int> indexes_;
};

// The attack and health that pawns get in place of their card's.
struct PawnStats {
  int attack = 0;
  int health = 0;
};

}  // namespace gemward
