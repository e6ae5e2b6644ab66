#pragma once

#include "engine/assets/asset_types.h"
#include "game/online/match/game_room_manager.h"

namespace gemward {

class OpponentController;

// A scripted player.
class PresetPlayerData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // In the form of PlayerProfile::OutputString.
  std::string OutputString() const;

  int playerInGameID = -1;
  int playerTier = 0;
  int playerDivision = 0;
  std::string playerName;
  bool useLocalizationText = false;
  std::string playerTitle = "PlayerFlair_Bot";
  std::string championId;
  int cardBackId = 0;
  bool blockShuffleDeck = false;
  bool overrideShieldCount = false;
  std::vector<std::string> presetShieldIdList;
  bool skipChangeStartingHand = false;
  bool overrideHandCount = false;
  std::vector<std::string> presetHandCardIdList;
  std::vector<std::string> deckCardIdList;
};

// One offline match.
class SinglePlayRoomData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // Makes the controller that plays this kind of room, below the host's node. With none, the computer only
  // does what a script tells it to.
  virtual Ref<OpponentController> CreateController(Node& host) const;

  // Only where the room scripts the local player.
  std::shared_ptr<PresetPlayerData> myPlayerData;
  // Above 0, these replace the champions' starting health.
  int playerInitHp = 0;
  std::shared_ptr<PresetPlayerData> opponentPlayerData;
  int opponentPlayerInitHp = 0;
  GameRoomManager::WhoPlayFirstMode whoPlayFirst = GameRoomManager::WhoPlayFirstMode::Random;
};

}  // namespace gemward
