#include "engine/assets/binder.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/battle_button.h"

namespace gemward {

// Lies over a deck. Holding it shows both sides' status boxes.
class DeckButton : public BattleButton {
 public:
  void OnLongPress() override { GameSceneMgr::instance->ShowCardStatusBoxes(); }
};

REGISTER_TYPE(DeckButton);

}  // namespace gemward
