#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/data/config/battle_mode.h"
#include "game/data/decks/deck_info.h"

namespace gemward {

class Image;
class RandomBotMatchData;
class SinglePlayRoomData;
class Text;
class YesNoPopupMenu;
struct CheckMatchData;

// The search for an opponent of a casual, ranked or friend match, with its overlay. It checks that a search
// may start now, searches with a rank range that widens as the player waits, offers a computer opponent after
// a while, and says when the match can be loaded.
class MatchSearch : public Component {
 public:
  static constexpr char kTemplate[] = "MatchSearchingObject_2";
  static constexpr char kBundle[] = "main_scene_asset";
  static constexpr char kBotTable[] = "CasualBotMatchData";
  static constexpr int kNoRange = 9999;

  static inline Instance<MatchSearch> instance;

  // The range of the largest step not above `second`; kNoRange before the first step.
  static int GetMatchingRangeByTime(const std::map<int, int>& steps, int second);
  // Strictly between the window's start and end, which are times of day in UTC.
  static bool IsWithinMatchingWindow(const CheckMatchData& window, std::chrono::seconds timeOfDay);
  // Loads the overlay under the parent and makes it the instance.
  static Routine LoadMatchSearchingEffect(Ref<Node> parent);

  void Describe(Binder& binder) override;

  void StartSearch(BattleMode mode, DeckInfo deck, int creatorId = 0, int joinerId = 0);
  // Does nothing once an opponent is found.
  void CancelOnClick();
  // While the player is asked whether to rejoin a match that was left running, the overlay dims the menu
  // without its text; a declined or failed rejoin closes it again.
  void ShowRejoinOffer();
  void CloseRejoinOffer();
  // A match that was left running has taken the player back: the overlay shows it found, as it shows a new
  // one, and then `load` runs.
  void OpenGate(Action load);

  bool isSearching() const { return isSearching_; }
  bool isMatched() const { return isMatched_; }
  bool isBotOffered() const { return static_cast<bool>(requestPlayBotPopup_); }
  // Loaded with the overlay; absent when the bundle has none.
  std::shared_ptr<RandomBotMatchData> casualBotMatchData;
  // When set, the end of the "matched" display loads no online match.
  bool blockLoadLevel = false;

  // An opponent is in the room: load the online match.
  Event<> onLoadBattle;
  // The player took the computer opponent, which is this one.
  Event<std::shared_ptr<SinglePlayRoomData>> onStartBotMatch;
  // The search is over without a match, and the overlay has gone.
  Event<> onWoundDown;
  // The overlay shows a match found by a rejoin.
  Event<> onGateOpened;

 private:
  void Awake() override;
  void OnDestroy() override;

  Routine CreateBattleChecking(int searchId);
  void CheckCanMatching();
  Routine MatchSearchingTimer();
  void JoinWithRange(int range, bool isNewSearch);
  void OnMatchFound();
  void OnRoomJoined();
  // Then `load`, unless the load is blocked.
  Routine ShowMatched(Action load);
  void OfferBotMatch(double now);
  void RemoveBotOffer();
  void OnBotOfferYes();
  void OnBotOfferNo();
  Routine StartBotMatchLater(std::shared_ptr<SinglePlayRoomData> room);
  // The gate closes: the search winds down, with or without a reason shown.
  void CloseGate();
  Routine WindDown();

  Ref<Image> matchSearchingDimImage_;
  Ref<Text> matchingTimerText_;
  Ref<Text> matchingText_;
  Ref<Node> cancelBtn_;
  Ref<Text> loadingText_;
  Ref<Node> textCanvas_;

  BattleMode battleMode_ = BattleMode::Casual;
  DeckInfo deck_;
  int creatorId_ = 0;
  int joinerId_ = 0;
  bool isSearching_ = false;
  bool isMatched_ = false;
  // The start check has passed for this search, so it may join rooms.
  bool isStartCheckPassed_ = false;
  // Tells a late answer of the start check from the search that asked for it.
  int searchId_ = 0;
  RoutineHandle matchTimer_;
  double startingTime_ = 0;
  double waitBotStartTime_ = 0;
  double requestPlayWithBotTime_ = 0;
  float waitBotTime_ = 60;
  Ref<YesNoPopupMenu> requestPlayBotPopup_;
};

}  // namespace gemward
