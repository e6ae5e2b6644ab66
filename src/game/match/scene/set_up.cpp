/*
 * Builds the battle scene from its asset bundle and brings the match to its start. LoadSceneAsset
 * sets up the scene and then calls ReportReady, which chooses between single play, a new online
 * match and a rejoin. Online, the ready properties come back through OnRoomPropertiesChanged; once
 * both are set, PrepareStartGame registers the battle with the backend and the master client sends
 * the start move. OnGameStart answers that move once with GameStart, which sets up the decks and
 * has one client decide who plays first. CountDownToStart runs beside this and gives up on a start
 * that takes too long.
 */
#include "base/log.h"
#include "engine/core/clock.h"
#include "engine/core/enum_names.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/champion.h"
#include "game/cards/deck/deck.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/profile/player_profile.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/announcement.h"
#include "game/match/hud/champ_intro.h"
#include "game/match/hud/emote_panel.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/player_info.h"
#include "game/match/scene/battle_music.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/menus/story/story_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/screen/screen_fitting.h"
#include "net/backend_protocol.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

constexpr float kStartLimitSeconds = 20;
constexpr float kRetrySeconds = 2;

constexpr char kDefaultBackground[] = "StaticBg";
constexpr char kDefaultChampionFrame[] = "UI_Battle_Hero_FrameGold";

RoomClient& Rooms() { return Services::Get().rooms(); }

std::string NameOr(const std::string& name, const char* fallback) { return name.empty() ? fallback : name; }

// Absent when the bundle has no such template.
template <class T>
Ref<T> Spawn(const Bundle& bundle, std::string_view name, Node& parent) {
  const Template source = bundle.LoadTemplate(name);
  return source ? Instantiate(source, parent).GetInChildren<T>() : nullptr;
}

}  // namespace

Routine GameSceneMgr::LoadSceneAsset() {
  const BundleRequestPtr request = AssetBundleManager::instance->DownloadOrLoadAssetBundle("game_battle");
  co_await request;
  if (request->bundle) SetUpScene(*request->bundle);
  if (TutorialGameManager::instance || battleMode() == BattleMode::Story)
    co_await BundleResourcesManager::instance->InitStoryInGameAsset();
  // Set before ReportReady: the ready property sent there may bring both sides' readiness back
  // through OnRoomPropertiesChanged, which does not act on it until this flag is up.
  isGameSceneAssetReady_ = true;
  co_await ReportReady();
}

// The match goes on without whatever the bundle lacks.
void GameSceneMgr::SetUpScene(const Bundle& battleBundle) {
  const auto& themes = BundleResourcesManager::instance->battleThemeData;
  // Without theme data the names are default ones; NameOr puts the default background or champion
  // frame in for an empty name.
  const BattleThemeAssetNames theme = themes ? themes->Current() : BattleThemeAssetNames();

  if (const Template background =
          battleBundle.LoadTemplate(NameOr(theme.boardTemplate, kDefaultBackground))) {
    Node& board = Instantiate(background, bgContainer_);
    board.SetAsFirstSibling();
    if (const Ref<Node> picture = board.Find("Bg")) {
      if (const Ref<GUIExpander> expander = picture->Get<GUIExpander>()) {
        expander->SetReference(bgContainer_);
      }
    }
  }

  timebar = Spawn<TimerBar>(battleBundle, "TimeBarCanvas", node());
  if (timebar) {
    if (const Sprite frame = battleBundle.LoadSprite(theme.timebarFrame)) timebar->SetFrame(frame);
    timebar->SetShowMark(theme.timeBarShowMark);
  }
  announcementPanel_ = Spawn<Announcement>(battleBundle, "AnnouncementCanvas", node());
  champIntro = Spawn<ChampIntro>(battleBundle, "ChampionIntroCanvas", node());

  champFrame = battleBundle.LoadSprite(NameOr(theme.championCharacterFrame, kDefaultChampionFrame));
  if (champIntro && champFrame) champIntro->SetChampFrame(champFrame);
  for (const Side side : kSides) {
    champion(side).SetFrameSprite(champFrame);
    champion(side).SetChampBgSprite(battleBundle.LoadSprite(theme.championCharacterBg));
  }
}

// championId is taken by value because the routine is suspended at co_await, when a reference to
// the caller's string might already dangle.
Routine GameSceneMgr::LoadChampionVisual(std::string championId) {
  const BundleRequestPtr request = AssetBundleManager::instance->DownloadOrLoadAssetBundle("champions");
  co_await request;
  const ChampionDataPtr data = ChampDataManager::instance->GetChampionDataById(championId);
  if (!data) co_return;
  // A template that the champion data already holds wins over the bundle's one of that name;
  // without a bundle the given one is kept even when it is empty.
  const auto load = [&request](const Template& given, const std::string& name) {
    return given || !request->bundle ? given : request->bundle->LoadTemplate(name);
  };
  ChampionVisualDict[championId] = {load(data->championSkillObj, data->championSkillObjName),
                                    load(data->battleCharacterObj, data->battleCharacterObjName),
                                    load(data->cutinObj, data->cutinObjName)};
}

// Single play needs no one else and goes on to PrepareStartGame itself. A new online match only
// announces itself and leaves the start to OnRoomPropertiesChanged. A rejoining client does not
// announce itself as ready but asks the opponent, if still there, to begin the recovery.
Routine GameSceneMgr::ReportReady() {
  if (IsSinglePlay()) {
    co_await SinglePlayModeManager::instance->ReadySceneResource();
    StartRoutine(CountDownToStart());
    co_await PrepareStartGame();
  } else if (!Rooms().isInRoom()) {
    OnPlayerNotInRoom();
  } else if (!isRejoin) {
    StartRoutine(CountDownToStart());
    SetRoomProperty(room_key::Ready(PlayerIdOf(Side::Mine)), true);
  } else if (Rooms().otherPlayer()) {
    // While this is false, TakeUpEnemyTurn does nothing and the opponent's question whether its
    // turn may end is answered with no.
    GameTurnMgr::instance->isRecovered = false;
    Rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverStart));
    recoveryWait_ = StartRoutine(BoundRecoveryWait());
  } else {
    ShowCannotFindEnemy();
  }
}

// Bounds every wait before the start: for the opponent to be ready, for the backend and for the start move.
Routine GameSceneMgr::CountDownToStart() {
  co_await Seconds(kStartLimitSeconds);
  // Both flags must be up: the backend may have answered without the start move having come, or
  // the move may have come first.
  if (!isAllPlayerSceneReady_ || !isStartMoveApplied_) ShowCannotFindEnemy();
}

// Runs on changes, but readiness is read from the room's full properties, because the two ready
// flags are set by different clients and need not arrive in the same change.
void GameSceneMgr::OnRoomPropertiesChanged(const net::Properties& changes) {
  if (HasEnded() || isReconnectingGameTurnMgr_) return;
  const auto isReady = [this](Side side) {
    return RoomProperties().Get<bool>(room_key::Ready(PlayerIdOf(side))).value_or(false);
  };
  if (isGameSceneAssetReady_ && !isRejoin && !isPrepareStartGameCalled_ &&
      std::ranges::all_of(kSides, isReady)) {
    StartRoutine(PrepareStartGame());
  }
  if (changes.Contains(room_key::TurnStartTime(roundNum))) TakeUpEnemyTurn();
  if (changes.Get<bool>(room_key::SnapshotReady(PlayerIdOf(Side::Enemy))) == true) FetchSnapshotAndRecover();
  if (const std::string myCount = room_key::DisconnectCount(PlayerIdOf(Side::Mine));
      changes.Contains(myCount)) {
    OnMyDisconnectCountChanged(changes.Get<int32_t>(myCount).value_or(0));
  }
}

Routine GameSceneMgr::PrepareStartGame() {
  // Raised before the first co_await, so a property change that comes during the backend call does
  // not start this routine a second time.
  isPrepareStartGameCalled_ = true;
  const BattleMode mode = battleMode();
  if (mode != BattleMode::Training && mode != BattleMode::Story) co_await UpdatePlayerBeforeBattle();
  // The match may have been called off during the wait, and UpdatePlayerBeforeBattle also returns
  // then, so its return is no proof of success.
  if (HasEnded()) co_return;
  isAllPlayerSceneReady_ = true;
  if (IsSinglePlay() || Rooms().isMasterClient()) {
    GameTurnMgr::instance->SendActionImmediately(EventCode::EvStartGame);
  }
}

// Ends when the backend has taken it, or the start has been called off. A receipt that has started a match
// already never starts another, as when the search was paid for on another device: the match is called off.
Routine GameSceneMgr::UpdatePlayerBeforeBattle() {
  struct Reply {
    bool success;
    std::string error;
  };
  // The callback shares ownership of the reply, so an answer that comes after this routine is gone
  // still writes to memory that exists.
  const auto reply = std::make_shared<std::optional<Reply>>();
  while (!HasEnded()) {
    const GameRoomManager::PlayerData& mine = room_->myPlayerData;
    const GameRoomManager::PlayerData& enemy = room_->opponentPlayerData;
    // Emptied for each try, or the wait below would end at once on the previous failure and read
    // it as the new answer.
    reply->reset();
    GameSparksManager::instance->UpdatePlayerBeforeBattle(
        battleMode(), mine.champID, mine.GetDeckColorListString(), enemy.champID,
        enemy.GetDeckColorListString(), enemyProfile_->playerInGameID, enemyProfile_->playerName, roomName,
        Rooms().receipt(), {this, [reply](bool success, JsonView data) {
                              *reply = Reply{success, data["error"].String()};
                            }});
    co_await Until([reply] { return reply->has_value(); });
    if ((*reply)->success) co_return;
    if ((*reply)->error == net::backend::kUsedReceipt) co_return ShowCannotFindEnemy();
    // Other failures are tried again without a limit of their own; the loop ends when HasEnded()
    // turns true, which is tested once per try.
    co_await Seconds(kRetrySeconds);
  }
}

void GameSceneMgr::OnGameStart(JsonView, int) {
  // A start move that comes twice would otherwise set up the decks and choose the first player
  // again.
  if (!std::exchange(isStartMoveApplied_, true)) StartRoutine(GameStart());
}

Routine GameSceneMgr::GameStart() {
  // The master's start may come before this client's own backend update is through.
  const MatchHold hold;
  while (!isAllPlayerSceneReady_) {
    co_await NextFrame();
    if (!Rooms().isInRoom() || !Rooms().otherPlayer()) OnPlayerNotInRoom();
    if (HasEnded()) co_return;
  }

  AnalyticsParameters parameters{{"mode", EnumName(battleMode())}};
  if (battleMode() == BattleMode::Story) {
    storyId_ = StoryManager::instance->currentStoryID;
    parameters.insert(
        {{"storyID", storyId_}, {"storyLevel", std::to_string(StoryManager::instance->currentStoryLevel)}});
  }
  FlurryManager::LogEvent(FlurryManager::KEY_START_GAME, parameters);
  gameStartMillis_ = Clock::Get().UnixMillis();
  EnemyOnlineCounter();
  emotePanel->SetEmoteButtons(profile(Side::Mine).emoteList);
  for (const Side side : kSides) SetUpDeck(side);
  if (TutorialGameManager::instance) TutorialGameManager::instance->Init();
  if (battleMode() != BattleMode::Ranking) PlayBattleMusic(BattleMode::Casual, kSteadyMusicPhase);
  // One client decides for both, and a rejoining one must not decide again in a match that has its
  // order already.
  if (!isRejoin && (IsSinglePlay() || Rooms().isMasterClient())) DecideWhoPlayFirst();
}

void GameSceneMgr::SetUpDeck(Side side) {
  const GameRoomManager::PlayerData& player = room_->player(side);
  deck(side).InitDeck(player.deckCardIdArray, !player.blockShuffle);
  deck(side).SetDeckCardBack(player.cardBackID);
  info(side).SetDeckCardCount(deck(side).GetRemainingCardCount());
}

}  // namespace gemward
