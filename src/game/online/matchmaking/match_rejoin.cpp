/*
 * Answers the room launcher's events while the main menu is up, and turns them into dialogs. A
 * room list that still holds the remembered room leads to an offer, an accepted offer to a
 * request, and the request to onRejoined or onRejoinFailed. A successful rejoin passes through the
 * search overlay, if there is one, before the match is filled from the room's properties and the
 * battle loads. isRejoinProcessing_ covers the offer and isRejoinAsked_ the request; the
 * launcher's own isRejoining flag has to be taken back whenever neither leads to a match.
 */
#include "game/online/matchmaking/match_rejoin.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/battle_mode.h"
#include "game/data/config/config_data_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/online/matchmaking/match_search.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

using GameMode = GameRoomManager::GameMode;

RoomClient& Rooms() { return Services::Get().rooms(); }
RoomLauncher& Launcher() { return *RoomLauncher::instance; }

std::string LastRoom() { return Preferences::Get().GetString(kLastRoomPreference); }
void ForgetLastRoom() { Preferences::Get().SetString(kLastRoomPreference, ""); }

// Over whatever else the menu shows; a dialog already up stays as it is.
void Show(PopUpMenu& dialogue) {
  dialogue.SetToTop();
  if (!dialogue.node().activeSelf()) dialogue.OpenMenu();
}

// Names the first champion or card that this game has no definition of; empty when it knows them all.
std::string FirstUnknown(const std::string& championId, const std::vector<std::string>& cards) {
  // A manager that is not there counts as knowing nothing, so the champion, or else the first
  // card, is reported as unknown and the match is refused. A known champion with an empty deck
  // passes.
  if (!ChampDataManager::instance || !ChampDataManager::instance->GetChampionDataById(championId))
    return "champion '" + championId + "'";
  for (const std::string& card : cards)
    if (!CardDataManager::instance || !CardDataManager::instance->GetCardDataById(card))
      return "card '" + card + "'";
  return {};
}

}  // namespace

REGISTER_TYPE(MatchRejoin);

void MatchRejoin::Describe(Binder& binder) {
  FIELDS(connectionDialogue_, rejoinConfirmDialogue_, rejoinFailedDialogue_, rejoiningDialogue_);
  METHOD(OnRejoinAccepted);
  METHOD(OnRejoinCancel);
  METHOD(OnReconnectClicked);
  METHOD(ReconnectOnClick);
}

void MatchRejoin::OnEnable() {
  RoomLauncher& launcher = Launcher();
  launcher.onMasterConnected.Add(this, &MatchRejoin::OnConnectedToMaster);
  launcher.onDisconnected.Add(this, &MatchRejoin::OnDisconnected);
  launcher.onRoomListUpdate.Add(this, &MatchRejoin::OnReceivedRoomListUpdate);
  launcher.onRejoinFailed.Add(this, &MatchRejoin::OnRejoinRoomFailed);
  // isRejoinProcessing_ stays set here, so a room list that arrives while the match loads and
  // still names the room makes no second offer.
  launcher.onRejoined.Add(this, [this] {
    isRejoinAsked_ = false;
    rejoiningDialogue_->CloseMenuWhenSettled();
    // Without the overlay the match loads at once. With it, the load waits for the end of the
    // "matched" display.
    if (!MatchSearch::instance) return LoadRejoinedMatch();
    MatchSearch::instance->OpenGate(&MatchRejoin::LoadRejoinedMatch);
  });
}

// A search left behind keeps no open room.
void MatchRejoin::OnDisable() {
  // Launcher() dereferences the instance, which may be gone before this component is disabled.
  if (!RoomLauncher::instance) return;
  RoomLauncher& launcher = Launcher();
  for (Event<>* event : {&launcher.onMasterConnected, &launcher.onDisconnected, &launcher.onRoomListUpdate,
                         &launcher.onRejoined}) {
    event->RemoveOwner(this);
  }
  // This event carries an error code, so it does not fit in the list of plain events above.
  launcher.onRejoinFailed.RemoveOwner(this);
  // A room with a second player in it, or one whose game the launcher is already in, must survive
  // the change of scene.
  if (Rooms().isInRoom() && Rooms().room()->playerCount() == 1 && !launcher.isInGame) launcher.DismissRoom();
}

void MatchRejoin::OnConnectedToMaster() {
  LogInfo("[MatchRejoin] OnConnectedToMaster");
  connectionDialogue_->CloseMenuWhenSettled();
  isConnecting_ = false;
}

void MatchRejoin::OnDisconnected() {
  LogInfo("[MatchRejoin] OnDisconnected, reconnecting: {}", isConnecting_);
  // CancelOnClick does nothing once an opponent is found, so a matched search is not wound down by
  // this.
  if (MatchSearch::instance && MatchSearch::instance->isSearching()) MatchSearch::instance->CancelOnClick();
  Show(*connectionDialogue_);
  // Cleared so that the button in the dialog can start another attempt.
  isConnecting_ = false;
}

void MatchRejoin::OnReconnectClicked() {
  // Clicks during an attempt are ignored until the launcher reports either a connection or a
  // disconnection.
  if (isConnecting_) return;
  isConnecting_ = true;
  Launcher().Connect();
}

void MatchRejoin::ReconnectOnClick() {
  Rooms().SetPlayerProperties({{player_key::kIsRejoining, true}});
  Launcher().Reconnect();
}

// Runs for each list the lobby sends, and has three outcomes: with no remembered room it only ends
// a leftover rejoin, with the room listed it offers once, and with the room missing it gives up
// and says so.
void MatchRejoin::OnReceivedRoomListUpdate() {
  const std::string lastRoom = LastRoom();
  LogInfo("[MatchRejoin] OnReceivedRoomListUpdate {} {}", lastRoom, isRejoinProcessing_);
  if (lastRoom.empty()) return EndPendingRejoin();
  const auto& rooms = Rooms().roomList();
  if (std::ranges::any_of(rooms, [&](const net::RoomInfo& room) { return room.name == lastRoom; })) {
    LogInfo("[MatchRejoin] LastRoom exists ! {}", lastRoom);
    // Only the first list that names the room gets past this; later ones find the flag set and
    // leave the offer as it is.
    if (std::exchange(isRejoinProcessing_, true)) return;
    StartRoutine(OfferRejoin());
    return;
  }
  LogInfo("[MatchRejoin] LastRoom not existed anymore !");
  AbandonRejoin();
}

// Once the menu has loaded its overlay, which the offer dims the menu with.
Routine MatchRejoin::OfferRejoin() {
  co_await Until([] { return !MainSceneMgr::instance || MainSceneMgr::instance->isSceneAssetReady; });
  // The offer may have been abandoned during the wait, for instance by a later list without the
  // room. Without this check a dialog for a dead match would open.
  if (!isRejoinProcessing_) co_return;
  if (MatchSearch::instance) MatchSearch::instance->ShowRejoinOffer();
  rejoinConfirmDialogue_->SetContent(Translate("MainScene/GameRecover_suc"));
  Show(*rejoinConfirmDialogue_);
}

// A request that the room service does not take ends as a rejoin that it refuses.
void MatchRejoin::OnRejoinAccepted() {
  isRejoinAsked_ = Launcher().RejoinLastRoom();
  if (!isRejoinAsked_) OnRejoinRoomFailed(RoomLauncher::kRoomGoneCode);
}

// The player chose this, so unlike AbandonRejoin it shows no failure. The room is forgotten as
// well, or the next list would offer it again.
void MatchRejoin::OnRejoinCancel() {
  isRejoinProcessing_ = false;
  if (MatchSearch::instance) MatchSearch::instance->CloseRejoinOffer();
  ForgetLastRoom();
  EndPendingRejoin();
}

// Whatever the cause, the match cannot be resumed.
void MatchRejoin::OnRejoinRoomFailed(int code) {
  LogInfo("[MatchRejoin] OnRejoinRoomFailed {}", code);
  // Has to come before AbandonRejoin: EndPendingRejoin leaves the launcher rejoining for as long
  // as this flag is set.
  isRejoinAsked_ = false;
  AbandonRejoin();
}

void MatchRejoin::AbandonRejoin() {
  ForgetLastRoom();
  EndPendingRejoin();
  // When the room was already missing from the first list, no offer was made and the overlay is
  // left alone.
  if (std::exchange(isRejoinProcessing_, false) && MatchSearch::instance)
    MatchSearch::instance->CloseRejoinOffer();
  rejoinConfirmDialogue_->CloseMenuWhenSettled();
  ShowRejoinFailed();
}

void MatchRejoin::ShowRejoinFailed() {
  rejoiningDialogue_->CloseMenuWhenSettled();
  rejoinFailedDialogue_->SetContent(Translate("MainScene/GameRecover_fail"));
  Show(*rejoinFailedDialogue_);
}

void MatchRejoin::EndPendingRejoin() {
  // While the request is under way the launcher's flag has to stay set, because
  // MatchSearch::OnRoomJoined reads it to tell a rejoin from a new match.
  if (!isRejoinAsked_) Launcher().isRejoining = false;
}

// The match is the room's: its mode and each player's profile, deck and champion as they were published.
// A room lost on the way loads nothing either.
void MatchRejoin::LoadRejoinedMatch() {
  // The room is looked up afresh, since this can run seconds after the rejoin, when the "matched"
  // display has ended. With no room the mode falls back to Casual, but FillOnlineMatch then
  // refuses anyway, so the fallback only counts for a room without a mode.
  const JoinedRoom* joined = Rooms().room();
  const auto mode = joined ? joined->properties.Get<int32_t>(room_key::kMode) : std::nullopt;
  if (!FillOnlineMatch(static_cast<BattleMode>(mode.value_or(static_cast<int>(BattleMode::Casual))))) {
    Launcher().isRejoining = false;
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
    return;
  }
  Launcher().LoadGame();
}

// The opponent's champion and cards come from its peer: a match is only built from those this game knows.
bool MatchRejoin::FillOnlineMatch(BattleMode mode) {
  const JoinedRoom* joined = Rooms().room();
  if (!joined || joined->playerCount() < 2) return false;
  const net::Properties& properties = joined->properties;
  const int myId = Rooms().localPlayer().actorNumber;
  // Reads back what MatchSearch::OnRoomJoined published under the player's actor number. A
  // property that is missing becomes an empty string, and a missing card list an empty deck.
  const auto dataOf = [&](int id) {
    std::vector<std::string> deck;
    std::string cards = properties.Get<std::string>(room_key::DeckCards(id)).value_or("");
    for (size_t begin = 0; begin < cards.size();) {
      // The last card has no comma after it, so the search result is capped at the length. Empty
      // pieces are skipped: "a,,b" gives "a" and "b".
      const size_t end = std::min(cards.find(',', begin), cards.size());
      if (end > begin) deck.push_back(cards.substr(begin, end - begin));
      begin = end + 1;
    }
    return GameRoomManager::PlayerData(id, properties.Get<std::string>(room_key::Profile(id)).value_or(""),
                                       properties.Get<std::string>(room_key::Champion(id)).value_or(""),
                                       std::move(deck));
  };
  std::optional<GameRoomManager::PlayerData> mine, opponent;
  for (const net::RoomPlayer& player : joined->players)
    (player.actorNumber == myId ? mine : opponent) = dataOf(player.actorNumber);
  if (!mine || !opponent) return false;
  // Every check comes before the match object is touched, which is what lets a refusal leave it
  // unchanged.
  if (const std::string unknown = FirstUnknown(opponent->champID, opponent->deckCardIdArray);
      !unknown.empty()) {
    LogWarning("[MatchRejoin] The opponent brings the {}, which this game does not know", unknown);
    return false;
  }
  GameRoomManager& room = GameRoomManager::GetOrCreate();
  room.isSingle = false;
  // A mode that has no online game mode is played as Casual.
  room.roomGameMode = GameRoomManager::OnlineGameModeOf(mode).value_or(GameMode::Casual);
  room.whoPlayFirstMode = GameRoomManager::WhoPlayFirstMode::Random;
  room.roomName = joined->name;
  room.myPlayerData = std::move(*mine);
  room.opponentPlayerData = std::move(*opponent);
  return true;
}

}  // namespace gemward
