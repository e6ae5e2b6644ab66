/*
 * Carries a match's setup across scene loads and keeps a short record of its turns. Online, the
 * room is the authority on when a turn began, while offline the local clock is. BeginTurn and
 * RecoverTurn both record through KeepTurn, and the getters read only that record, never the room.
 * Both compare player ids to tell whose turn it is, so myPlayerData must be filled before either
 * is called. Abandon ends the object's life.
 */
#include "game/online/match/game_room_manager.h"

#include <fmt/ranges.h>

#include "base/log.h"
#include "engine/core/clock.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/common.h"
#include "game/data/util/text.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/end_turn_button.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

// When turn 4 is recorded after turns 1 to 3, turn 1 drops out.
constexpr size_t kKeepMaxTurnDataCount = 3;

}  // namespace

// The card back is read from the member, because the profile parameter has already been moved
// from. This relies on playerProfileString being declared before cardBackID, since members are
// initialised in declaration order. A value that does not parse gives card back 0.
GameRoomManager::PlayerData::PlayerData(int id, std::string profile, std::string champion,
                                        std::vector<std::string> deck)
    : playerID(id),
      playerProfileString(std::move(profile)),
      champID(std::move(champion)),
      cardBackID(ParseInt(GetDataByProfileString(playerProfileString, "CARDBACK")).value_or(0)),
      deckCardIdArray(std::move(deck)) {}

// The champion and deck come from the preset, while the card back still comes from the profile.
// The rest is assigned in the body because a delegating constructor can have no other
// initialisers.
GameRoomManager::PlayerData::PlayerData(int id, std::string profile, const PresetPlayerData& preset)
    : PlayerData(id, std::move(profile), preset.championId, preset.deckCardIdList) {
  overrideShieldCount = preset.overrideShieldCount;
  presetShieldIdArray = preset.presetShieldIdList;
  skipChangeStartingHand = preset.skipChangeStartingHand;
  overrideHandCount = preset.overrideHandCount;
  presetHandCardIdArray = preset.presetHandCardIdList;
  blockShuffle = preset.blockShuffleDeck;
}

// In "ICON:2;CARDBACK:5" the key CARDBACK gives "5". The first matching entry wins, and one
// without a colon is skipped. Values cannot contain a colon or semicolon, as both are separators.
std::string GameRoomManager::PlayerData::GetDataByProfileString(std::string_view profile,
                                                                std::string_view key) {
  for (const std::string& entry : Split(profile, ';')) {
    const std::vector<std::string> parts = Split(entry, ':');
    if (parts.size() > 1 && parts[0] == key) return parts[1];
  }
  return {};
}

std::vector<std::string> GameRoomManager::PlayerData::GetDeckAllCardIdList() const {
  std::vector<std::string> ids = deckCardIdArray;
  ids.insert(ids.end(), presetShieldIdArray.begin(), presetShieldIdArray.end());
  ids.insert(ids.end(), presetHandCardIdArray.begin(), presetHandCardIdArray.end());
  return ids;
}

// Ids that the card data does not know are skipped. Cards of natures 2, 0 and 2 give "2,0", and a
// list without a known card gives an empty string.
std::string GameRoomManager::PlayerData::GetDeckColorListString() const {
  std::vector<int> natures;
  for (const std::string& id : GetDeckAllCardIdList()) {
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(id);
    if (!card) continue;
    const int nature = static_cast<int>(card->nature);
    if (std::ranges::count(natures, nature) == 0) natures.push_back(nature);
  }
  return fmt::to_string(fmt::join(natures, ","));
}

// The node is persistent because the match is set up before the battle scene is loaded, and
// loading would otherwise take this object with the old scene.
GameRoomManager& GameRoomManager::GetOrCreate() {
  if (instance) return *instance;
  Node& holder = Node::Create("GameRoomManager");
  holder.MakePersistent();
  return holder.Add<GameRoomManager>();
}

std::string GameRoomManager::NewSinglePlayRoomName() {
  return fmt::format("SinglePlay_{}", Common::GetCurrentTimestamp());
}

void GameRoomManager::Awake() {
  instance = this;
  // Code that knows only the base class reaches the match through this pointer.
  UpcomingMatch::current = this;
}

std::optional<GameRoomManager::GameMode> GameRoomManager::OnlineGameModeOf(BattleMode mode) {
  switch (mode) {
    case BattleMode::Casual: return GameMode::Casual;
    case BattleMode::Ranking: return GameMode::Rank;
    case BattleMode::FriendMatch: return GameMode::FriendMatch;
    default: return std::nullopt;
  }
}

// The flag is tested along with the mode because a ranked or casual match can be played against
// the computer. The defaults, Rank with isSingle false, mean online, so whoever starts an offline
// match must set one of the two.
bool GameRoomManager::IsSinglePlayRoom() const {
  using enum GameMode;
  return isSingle || (roomGameMode != Rank && roomGameMode != Casual && roomGameMode != FriendMatch);
}

// The entries follow the order of kSides. Preset shields and hand cards are included, and repeated
// ids are kept.
std::vector<PlayerResources> GameRoomManager::Players() const {
  std::vector<PlayerResources> players;
  players.reserve(kSides.size());
  for (const Side side : kSides) {
    players.push_back({player(side).GetDeckAllCardIdList(), player(side).cardBackID});
  }
  return players;
}

void GameRoomManager::Abandon(bool closeRoom) {
  // The room has to be left first, since that decision reads this object's mode. Destroying the
  // node comes last.
  if (!IsSinglePlayRoom()) LeaveMatchRoom(closeRoom);
  if (RoomLauncher::instance) RoomLauncher::instance->LeftGame();
  node().Destroy();
}

// Online, the client that begins a turn first stamps it, and the other takes that time from the room.
void GameRoomManager::BeginTurn(int turnNumber, int currentPlayerId) {
  float startTime = static_cast<float>(Clock::Get().realTime());
  if (!IsSinglePlayRoom()) {
    startTime = TurnExtension::GetTurnStart(turnNumber);
    // Zero means that nobody has stamped this turn yet. The first client finds 0 and stamps; the
    // second finds the time and leaves it alone.
    if (startTime == 0) {
      // The stamping client records its own reading of the server clock and does not wait to read
      // the stamp back.
      startTime = static_cast<float>(Services::Get().rooms().serverTime());
      TurnExtension::SetTurnStartTime(turnNumber, currentPlayerId);
    }
  }
  // A repeated call for a held turn keeps the first start time, though the countdown and the
  // button below are still set again.
  KeepTurn({turnNumber, currentPlayerId, startTime});

  const GameSceneMgr& match = *GameSceneMgr::instance;
  const bool isMyTurn = currentPlayerId == myPlayerData.playerID;
  // A tutorial waits for as long as the player reads, and a turn that timed out would leave its script
  // behind.
  if (match.timebar && !TutorialGameManager::instance) match.timebar->StartCountDown(isMyTurn, true);
  match.endTurnButton->SetTurnStatus(isMyTurn);
}

void GameRoomManager::StampLostFirstTurn(int firstPlayerId) {
  // A round number above 0 shows that the room already holds a turn, and its stamp must not be
  // overwritten.
  if (IsSinglePlayRoom() || TurnExtension::GetRoundNum() > 0) return;
  LogInfo("[GameRoomManager] The room holds no turn; the first begins again for {}", firstPlayerId);
  TurnExtension::SetTurnStartTime(1, firstPlayerId);
}

// Number, player and start time all come from the room, and nothing is stamped, so rejoining does
// not give the player extra time on the record.
void GameRoomManager::RecoverTurn() {
  const int turnNumber = TurnExtension::GetRoundNum();
  const int currentPlayerId = TurnExtension::GetCurrentPlayerId();
  KeepTurn({turnNumber, currentPlayerId, TurnExtension::GetTurnStart(turnNumber)});

  GameSceneMgr& match = *GameSceneMgr::instance;
  const bool isMyTurn = currentPlayerId == myPlayerData.playerID;
  // A turn that already ended in the room goes straight to the timeout; starting it would let it
  // be played again. The phase check and the button update follow in both cases.
  if (TurnExtension::GetTurnEnded()) {
    match.Timeout();
  } else {
    if (match.timebar) match.timebar->StartCountDown(isMyTurn, true);
    match.StartTurn();
  }
  match.CheckGamePhase();
  match.endTurnButton->SetTurnStatus(isMyTurn);
}

void GameRoomManager::KeepTurn(const TurnData& turn) {
  // The first record of a turn wins, so its start time does not move and the turn does not take up
  // two of the few places.
  if (GetTurnData(turn.turnNumber)) return;
  recentTurnDataList_.push_front(turn);
  if (recentTurnDataList_.size() > kKeepMaxTurnDataCount) recentTurnDataList_.pop_back();
}

// Returns a copy, which stays valid after the turn is dropped from the list. A turn that has been
// pushed out looks the same as one that never began.
std::optional<GameRoomManager::TurnData> GameRoomManager::GetTurnData(int turnNumber) const {
  const auto found = std::ranges::find(recentTurnDataList_, turnNumber, &TurnData::turnNumber);
  return found == recentTurnDataList_.end() ? std::nullopt : std::optional(*found);
}

float GameRoomManager::GetTurnStartTime(int turnNumber) const {
  return GetTurnData(turnNumber).value_or(TurnData()).turnStartTime;
}

// This is the turn last recorded here, which can lag behind the room until BeginTurn or
// RecoverTurn runs.
int GameRoomManager::GetRoundNum() const {
  return recentTurnDataList_.empty() ? 0 : recentTurnDataList_.front().turnNumber;
}

int GameRoomManager::GetCurrentPlayerId() const {
  return recentTurnDataList_.empty() ? 0 : recentTurnDataList_.front().currentPlayerId;
}

}  // namespace gemward
