#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/data/config/battle_mode.h"
#include "game/data/scenes/upcoming_match.h"
#include "game/match/side.h"

namespace gemward {

class PresetPlayerData;

// What the coming or running match is: its mode, its players, its latest turns and what the local player is
// allowed to do. Whoever starts a match fills it and then loads the battle scene; leaving that destroys it.
class GameRoomManager : public UpcomingMatch {
 public:
  enum class GameMode { Rank, Casual, SinglePlay, Tutorial, FriendMatch, Training, Story };
  // The first player is the one who decides: the room's master, or the local player offline.
  enum class WhoPlayFirstMode { Random, FirstPlayer, SecondPlayer };

  // Online, a player's id is their actor number in the room.
  static constexpr int kOfflinePlayerId = -1;
  static constexpr int kComputerPlayerId = -2;

  struct PlayerData {
    PlayerData() = default;
    PlayerData(int id, std::string profile, std::string champion, std::vector<std::string> deck);
    PlayerData(int id, std::string profile, const PresetPlayerData& preset);

    // Empty when the profile has no such entry.
    static std::string GetDataByProfileString(std::string_view profile, std::string_view key);
    // The deck, then the preset shields, then the preset hand.
    std::vector<std::string> GetDeckAllCardIdList() const;
    // The natures of those cards as numbers, in the order first seen: "0,2".
    std::string GetDeckColorListString() const;

    int playerID = 0;
    std::string playerProfileString;
    std::string champID;
    int cardBackID = 0;
    bool overrideShieldCount = false;
    std::vector<std::string> presetShieldIdArray;
    bool skipChangeStartingHand = false;
    bool overrideHandCount = false;
    std::vector<std::string> presetHandCardIdArray;
    std::vector<std::string> deckCardIdArray;
    bool blockShuffle = false;
  };

  struct TurnData {
    int turnNumber = 0;
    int currentPlayerId = 0;
    // Offline in real seconds since the app started, online in the server's milliseconds.
    float turnStartTime = 0;
  };

  static inline Instance<GameRoomManager> instance;

  // The instance, which is made on a persistent node if there is none.
  static GameRoomManager& GetOrCreate();
  // Names an offline match after the present second.
  static std::string NewSinglePlayRoomName();
  // Empty for a mode that is not played in a room.
  static std::optional<GameMode> OnlineGameModeOf(BattleMode mode);

  bool IsSinglePlayRoom() const;
  const PlayerData& player(Side side) const { return IsMine(side) ? myPlayerData : opponentPlayerData; }

  std::vector<PlayerResources> Players() const override;
  void Abandon(bool closeRoom) override;

  // Records the turn unless it is held already, and starts the turn timer.
  void BeginTurn(int turnNumber, int currentPlayerId);
  // Takes up the turn that the room is in.
  void RecoverTurn();
  // Before a rebuild from a snapshot, which is only ever taken in a turn: a room without a turn has lost the
  // first one, whose client dropped before stamping it, and it is stamped for the first player.
  void StampLostFirstTurn(int firstPlayerId);
  std::optional<TurnData> GetTurnData(int turnNumber) const;
  // These three give 0 for a turn that is not held.
  float GetTurnStartTime(int turnNumber) const;
  int GetRoundNum() const;
  int GetCurrentPlayerId() const;

  GameMode roomGameMode = GameMode::Rank;
  // Of an offline match.
  std::string roomName;
  // Offline whatever the mode: a computer opponent stands in for a player.
  bool isSingle = false;
  WhoPlayFirstMode whoPlayFirstMode = WhoPlayFirstMode::Random;
  PlayerData myPlayerData;
  PlayerData opponentPlayerData;

  // Set while a dialogue shows.
  bool pauseStartChampIntro = false;
  bool pauseWinGameAnim = false;
  bool pauseWinGameResult = false;

  bool allowPlayerEndTurn = true;
  bool allowPlayerUseChampSkill = true;
  bool allowPlayerDragCard = true;
  bool allowPlayerAddMana = true;
  bool allowPlayerUseCard = true;
  bool allowPlayerEvolveMinion = true;
  bool allowPlayerSummonMinion = true;
  bool allowPlayerUseMagicCard = true;
  bool allowPlayerMinionAttack = true;
  bool allowPlayerUseMinionActive = true;
  bool allowPlayerEmote = true;

 private:
  void Awake() override;
  void KeepTurn(const TurnData& turn);

  // Newest first.
  std::deque<TurnData> recentTurnDataList_;
};

}  // namespace gemward
