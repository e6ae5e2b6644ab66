#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// The versus screen before a match. It ends by revealing the board and calling GameSceneMgr::InitialDraw.
class ChampIntro : public Component {
 public:
  void SetChampFrame(const Sprite& frame);
  // Shows the match's two players, and starts.
  void LoadPlayerInfo();
};

}  // namespace gemward
