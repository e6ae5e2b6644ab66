/*
 * Runs one search from StartSearch until it ends in onLoadBattle, onStartBotMatch or onWoundDown.
 * Two routines work side by side: one asks whether a search may start and makes the first join,
 * the other shows the time, widens the rank range and offers a computer opponent. isSearching_ and
 * isMatched_ decide which events still count, and searchId_ separates one search from the next. A
 * rejoin borrows the same overlay and "matched" display without setting any of this search state.
 */
#include "game/online/matchmaking/match_search.h"

#include <fmt/format.h>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/loaders/random_bot_match_data.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/sound/sound_manager.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

// A computer opponent offer left unanswered this long is withdrawn.
constexpr double kOfferLapseSeconds = 30;
// Lies between leaving the player's own empty room and joining again with a wider range.
constexpr double kRejoinPauseSeconds = .5;
// Longer than kMatchedSeconds, so the bot match starts 1.5 seconds after the "matched" display has
// ended.
constexpr double kBotMatchDelaySeconds = 3.5;
// Stand in for the overlay's "matched" animation, which ends in the load.
constexpr double kMatchedSeconds = 2;
// The overlay stays this long after a cancel, and then the header fades back in.
constexpr double kWindDownSeconds = .7;
constexpr int64_t kMillisPerDay = int64_t{24} * 60 * 60 * 1000;

RoomClient& Rooms() { return Services::Get().rooms(); }
RoomLauncher& Launcher() { return *RoomLauncher::instance; }
double Now() { return Clock::Get().time(); }

bool OffersBots(BattleMode mode) { return mode == BattleMode::Casual || mode == BattleMode::Ranking; }

}  // namespace

REGISTER_TYPE(MatchSearch);

// Relies on the map's ascending keys. With steps 0:100, 10:200 and 30:500, second 12 passes the
// first two, stops at 30 and gives 200; second 10 gives 200 as well.
int MatchSearch::GetMatchingRangeByTime(const std::map<int, int>& steps, int second) {
  int range = kNoRange;
  for (const auto& [from, stepRange] : steps) {
    if (from > second) break;
    range = stepRange;
  }
  return range;
}

// A window from 09:00 refuses 09:00:00 and admits 09:00:01. One whose start is later than its end
// admits no time at all.
bool MatchSearch::IsWithinMatchingWindow(const CheckMatchData& window, std::chrono::seconds timeOfDay) {
  return window.canMatch && window.canMatchStartTime < timeOfDay && timeOfDay < window.canMatchEndTime;
}

Routine MatchSearch::LoadMatchSearchingEffect(Ref<Node> parent) {
  const BundleRequestPtr request = AssetBundleManager::instance->DownloadOrLoadAssetBundle(kBundle);
  co_await request;
  const Template overlay = request->bundle ? request->bundle->LoadTemplate(kTemplate) : nullptr;
  if (!overlay) co_return LogWarning("[MatchSearch] The bundle has no {}", kTemplate);
  Instantiate(overlay, *parent);
  const auto table =
      AssetBundleManager::instance->LoadAssetFromBundle<RandomBotMatchData>(kBotTable, kBundle);
  co_await table;
  // The overlay may have been destroyed while the table was loading, so the instance is checked
  // again.
  if (instance) instance->casualBotMatchData = table.asset();
}

void MatchSearch::Describe(Binder& binder) {
  FIELDS(matchSearchingDimImage_, matchingTimerText_, matchingText_, cancelBtn_, loadingText_, textCanvas_);
  METHOD(CancelOnClick);
}

void MatchSearch::Awake() {
  instance = this;
  RoomLauncher& launcher = Launcher();
  // Outside a search the event is ignored; a rejoined match takes its own way through OpenGate.
  launcher.onMatchFound.Add(this, [this] {
    if (isSearching_) OnMatchFound();
  });
  launcher.onRoomJoined.Add(this, &MatchSearch::OnRoomJoined);
  node().SetActive(false);
}

// A search cut short by the end of its overlay gives up its room. A matched one keeps it, since
// the battle about to load needs it.
void MatchSearch::OnDestroy() {
  if (isSearching_ && !isMatched_) Launcher().DismissRoom();
}

void MatchSearch::StartSearch(BattleMode mode, DeckInfo deck, int creatorId, int joinerId) {
  // Only CancelOnClick clears this flag, so a search that has found its match also refuses a new
  // start.
  if (isSearching_) return;
  battleMode_ = mode;
  deck_ = std::move(deck);
  creatorId_ = creatorId;
  joinerId_ = joinerId;
  isSearching_ = true;
  isMatched_ = false;
  isStartCheckPassed_ = false;
  blockLoadLevel = false;
  waitBotTime_ = GameConfigData::Get().waitBotTime;
  node().SetActive(true);
  matchSearchingDimImage_->raycastTarget = true;
  // A friend match waits for the one friend named, and looks for nobody else.
  matchingText_->SetTerm(mode == BattleMode::FriendMatch ? "MainScene/WaitingForFriend_Text"
                                                         : "MainScene/Searching_Text");
  loadingText_->node().SetActive(false);
  cancelBtn_->SetActive(true);
  // The timer runs from the start, so the time shown includes the start check; until that has
  // passed, isStartCheckPassed_ keeps the timer from joining rooms.
  matchTimer_ = StartRoutine(MatchSearchingTimer());
  StartRoutine(CreateBattleChecking(++searchId_));
}

// A late answer for a search that has been cancelled joins nothing.
Routine MatchSearch::CreateBattleChecking(int searchId) {
  using Reason = ConfigDataManager::BackTitleReason;
  // Held jointly by the routine and its callback, so an answer that comes after the routine has
  // ended still has somewhere to be written.
  const auto check = std::make_shared<std::optional<std::pair<bool, Reason>>>();
  co_await ConfigDataManager::instance->CheckNeedToBackTitle(
      [check](bool isNeeded, Reason reason) { check->emplace(isNeeded, reason); });
  co_await Until([check] { return check->has_value(); });
  // isSearching_ alone would not do, as a new search may be running by now. The first search has
  // id 1, cancelling makes it 2 and the next search 3, so an answer for 1 is dropped.
  if (searchId != searchId_ || !isSearching_) co_return;
  if ((*check)->first) {
    CloseGate();
    ConfigDataManager::instance->ShowBackTitlePopup((*check)->second);
    co_return;
  }
  const auto answered = std::make_shared<std::optional<bool>>();
  GameSparksManager::instance->CheckCanMatching({this, [answered](bool success, JsonView data) {
                                                   // A failure also ends the wait below; the window
                                                   // from the last successful answer, or the initial
                                                   // one, is then the one that is judged.
                                                   if (success) {
                                                     ConfigDataManager::instance->checkMatchData =
                                                         CheckMatchData::FromJson(data);
                                                   }
                                                   *answered = success;
                                                 }});
  co_await Until([answered] { return answered->has_value(); });
  if (searchId == searchId_ && isSearching_) CheckCanMatching();
}

void MatchSearch::CheckCanMatching() {
  const CheckMatchData& window = ConfigDataManager::instance->checkMatchData;
  // The remainder of a day is the time of day in UTC: 90,061,000 ms leaves 3,661,000 ms, which is
  // 01:01:01.
  const auto timeOfDay = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::milliseconds(Clock::Get().UnixMillis() % kMillisPerDay));
  if (!IsWithinMatchingWindow(window, timeOfDay)) {
    CloseGate();
    // The search still counts as running until the notice's callback cancels it, but it joins
    // nothing, because isStartCheckPassed_ is not set.
    PopupManager::instance->ShowNotice(Translate("MainScene/" + window.message),
                                       WhileAlive(this, [this] { CancelOnClick(); }));
    return;
  }
  isStartCheckPassed_ = true;
  // The first join uses the range for second 0 however long the check took, the same value from
  // which the timer starts its comparison.
  JoinWithRange(battleMode_ == BattleMode::Ranking
                    ? GetMatchingRangeByTime(ConfigDataManager::instance->matchingRange, 0)
                    : 0,
                true);
}

void MatchSearch::JoinWithRange(int range, bool isNewSearch) {
  Launcher().JoinRandomRoom(battleMode_, creatorId_, joinerId_, range, isNewSearch);
}

Routine MatchSearch::MatchSearchingTimer() {
  startingTime_ = waitBotStartTime_ = Now();
  const std::map<int, int>& steps = ConfigDataManager::instance->matchingRange;
  const bool isRanked = battleMode_ == BattleMode::Ranking;
  int lastSec = 0;
  int lastRange = isRanked ? GetMatchingRangeByTime(steps, 0) : 0;
  while (true) {
    const double now = Now();
    const double waited = now - startingTime_;
    const int minutes = static_cast<int>(waited / 60);
    const int seconds = static_cast<int>(waited) % 60;
    matchingTimerText_->SetText(fmt::format("{:02}:{:02}", minutes, seconds));
    // Looks at the range once per displayed second instead of once per frame. The lookup itself
    // takes the whole wait: after 75.4 seconds the text is 01:15 and the range is that of second
    // 75.
    if (isRanked && seconds != lastSec) {
      lastSec = seconds;
      const int range = GetMatchingRangeByTime(steps, static_cast<int>(waited));
      // lastRange is not updated before the check has passed, so a step crossed during the check
      // is caught up at the next second.
      if (range != lastRange && isStartCheckPassed_) {
        lastRange = range;
        const JoinedRoom* room = Rooms().isInRoom() ? Rooms().room() : nullptr;
        // A room where the player waits alone was joined with the old range and has to go before
        // the new join.
        if (room && room->playerCount() == 1) {
          Launcher().DismissRoom();
          co_await Seconds(kRejoinPauseSeconds);
        }
        JoinWithRange(range, false);
      }
    }
    // The clock is read again because the pause above may have passed since `now` was taken.
    if (OffersBots(battleMode_) && casualBotMatchData && !casualBotMatchData->disable) OfferBotMatch(Now());
    co_await NextFrame();
  }
}

// Alternates between waiting and offering. With a wait of 60 seconds, the offer appears at 60,
// lapses at 90 and returns at 150, since the wait starts again from the lapse.
void MatchSearch::OfferBotMatch(double now) {
  if (requestPlayBotPopup_) {
    if (now - requestPlayWithBotTime_ < kOfferLapseSeconds) return;
    RemoveBotOffer();
    waitBotTime_ = GameConfigData::Get().waitBotTime;
    waitBotStartTime_ = now;
  } else if (now - waitBotStartTime_ >= waitBotTime_) {
    requestPlayWithBotTime_ = now;
    requestPlayBotPopup_ = ConfigDataManager::instance->ShowOverlayYesNoPopup(
        Translate("MainScene/RequestBotBattle"), WhileAlive(this, [this] { OnBotOfferYes(); }),
        WhileAlive(this, [this] { OnBotOfferNo(); }));
  }
}

void MatchSearch::RemoveBotOffer() {
  if (!requestPlayBotPopup_) return;
  requestPlayBotPopup_->node().Destroy();
  requestPlayBotPopup_ = nullptr;
}

void MatchSearch::OnBotOfferYes() {
  // Dropped first, so that RemoveBotOffer inside OnMatchFound finds nothing to destroy.
  requestPlayBotPopup_ = nullptr;
  waitBotTime_ = GameConfigData::Get().waitBotTime;
  waitBotStartTime_ = Now();
  Launcher().DismissRoom();
  // OnMatchFound is used only for its display here; the block keeps ShowMatched from going on to
  // load an online match.
  blockLoadLevel = true;
  OnMatchFound();
  StartRoutine(StartBotMatchLater(casualBotMatchData->GetNextBotMatchData()));
}

void MatchSearch::OnBotOfferNo() {
  requestPlayBotPopup_ = nullptr;
  waitBotTime_ = GameConfigData::Get().waitBotTime;
  waitBotStartTime_ = Now();
}

Routine MatchSearch::StartBotMatchLater(std::shared_ptr<SinglePlayRoomData> room) {
  co_await Seconds(kBotMatchDelaySeconds);
  onStartBotMatch(std::move(room));
}

void MatchSearch::OnMatchFound() {
  // A repeated event must not start a second display, which would load the battle twice.
  if (isMatched_) return;
  isMatched_ = true;
  // An offer left open could still be accepted, and would dismiss the room of the opponent just
  // found.
  RemoveBotOffer();
  matchTimer_.Stop();
  StartRoutine(ShowMatched([this] { onLoadBattle(); }));
}

// Not over a search, which the offer never interrupts.
void MatchSearch::ShowRejoinOffer() {
  if (isSearching_) return;
  SoundManager::instance->PlaySFX("startMatch");
  node().SetActive(true);
  matchSearchingDimImage_->raycastTarget = true;
  textCanvas_->SetActive(false);
}

void MatchSearch::CloseRejoinOffer() {
  // Restored before the early return, because a running search shows its text on the same canvas.
  textCanvas_->SetActive(true);
  // An overlay that is not showing gets neither the cancel sound nor onWoundDown.
  if (isSearching_ || !node().activeSelf()) return;
  CloseGate();
  StartRoutine(WindDown());
}

void MatchSearch::OpenGate(Action load) {
  // An accepted bot offer leaves this set, and the load would then never run.
  blockLoadLevel = false;
  node().SetActive(true);
  matchSearchingDimImage_->raycastTarget = true;
  textCanvas_->SetActive(true);
  loadingText_->node().SetActive(false);
  onGateOpened();
  StartRoutine(ShowMatched(std::move(load)));
}

Routine MatchSearch::ShowMatched(Action load) {
  matchingText_->SetTerm("MainScene/Matched_Text");
  matchingTimerText_->SetText("");
  cancelBtn_->SetActive(false);
  SoundManager::instance->PlaySFX("matched");
  co_await Seconds(kMatchedSeconds);
  // Read only after the pause, so a block set while the display is up still counts.
  if (blockLoadLevel) co_return;
  loadingText_->node().SetActive(true);
  load();
}

// A player who rejoins a running match keeps what it brought to it.
void MatchSearch::OnRoomJoined() {
  if (!isSearching_ || Launcher().isRejoining || deck_.champId.empty()) return;
  FlurryManager::LogEvent(FlurryManager::KEY_DECK_INFO,
                          {{"ChampID", deck_.champId}, {"DeckID", deck_.deckId}});
  const int id = Rooms().localPlayer().actorNumber;
  std::string cards;
  // FillOnlineMatch splits this list at its commas: cards c1 and c2 are published as "c1,c2", and
  // an id must not contain a comma itself.
  for (const std::string& card : deck_.deckCardsId) cards += (cards.empty() ? "" : ",") + card;
  Rooms().SetRoomProperties({{room_key::Profile(id), GameSaveManager::instance->playerProfile.OutputString()},
                             {room_key::DeckCards(id), cards},
                             {room_key::Champion(id), deck_.champId},
                             {room_key::Ready(id), false},
                             {room_key::kMode, static_cast<int>(battleMode_)}});
}

void MatchSearch::CloseGate() {
  SoundManager::instance->PlaySFX("matchCancel");
  // Lets clicks reach the menu again while the overlay is still fading. This does not end the
  // search; the callers see to that.
  matchSearchingDimImage_->raycastTarget = false;
}

void MatchSearch::CancelOnClick() {
  if (!isSearching_ || isMatched_) return;
  Launcher().DismissRoom();
  if (requestPlayBotPopup_) {
    RemoveBotOffer();
    waitBotStartTime_ = Now();
  }
  matchTimer_.Stop();
  // Makes a start check that is still waiting for its answer stale.
  ++searchId_;
  // Has to be cleared before WindDown, which takes a set flag for a new search.
  isSearching_ = false;
  CloseGate();
  StartRoutine(WindDown());
}

Routine MatchSearch::WindDown() {
  co_await Seconds(kWindDownSeconds);
  // A search started during the delay keeps the overlay, and onWoundDown is not raised.
  if (isSearching_) co_return;
  node().SetActive(false);
  onWoundDown();
}

}  // namespace gemward
