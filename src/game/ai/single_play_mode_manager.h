#pragma once

#include "engine/scene/component.h"

namespace gemward {

class SinglePlayRoomData;

// Hosts the computer opponent of an offline match.
class SinglePlayModeManager : public Component {
 public:
  static inline Instance<SinglePlayModeManager> instance;

  // The battle scene calls these.
  Routine ReadySceneResource();
  void OnInitedBothChamp();
  void BeginOpponentTurn();
  void OnOpponentTurnEnd();

  std::shared_ptr<SinglePlayRoomData> storyScriptData;

 private:
  void Awake() override { instance = this; }
};

}  // namespace gemward
