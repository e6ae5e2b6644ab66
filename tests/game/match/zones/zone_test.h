#pragma once

#include "game/match/game_scene_mgr.h"
#include "support/match/duel.h"

namespace gemward {

using Ids = Seat::Ids;

// Plain minions that a test can tell apart.
inline std::vector<Piece> Named(const Ids& cardIds) {
  std::vector<Piece> pieces;
  for (const std::string& id : cardIds) pieces.push_back(Minion(1, 1).Named(id));
  return pieces;
}

// Writes moves on the client whose turn it is, as a skill of `mine` would, and lets the match come to rest.
inline void Write(Duel& duel, const std::function<void(GameSceneMgr& match, Side me)>& moves) {
  const Side me = duel.mine().side();
  moves(*GameSceneMgr::instance, me);
  duel.Settle();
}

inline CardPicks PicksAt(Side owner, Zone zone, const std::vector<int>& indexes) {
  CardPicks picks(owner, zone);
  for (const int index : indexes) EXPECT_TRUE(picks.PickAt(index));
  return picks;
}

}  // namespace gemward
