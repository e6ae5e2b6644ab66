#pragma once

#include <deque>

#include "game/online/match/room_turn_mgr.h"

namespace gemward {

class IGameTurnMgrListener;

// Receives every move of the match, counts it and hands it to the listener, and knows whose turn it is.
//
// Local moves, the computer's included, are applied inside their send. An online opponent's are replayed one
// at a time: the next one starts when no MatchHold is left.
class GameTurnMgr : public RoomTurnMgr {
 public:
  struct EventContent {
    EventCode eventCode{};
    Json json;
    int senderId = 0;
  };

  static inline Instance<GameTurnMgr> instance;

  GameTurnMgr();
  ~GameTurnMgr() override;

  bool GetIsMyTurn() const { return currentPlayerId == myPlayerId(); }
  Side turnOwner() const { return SideOf(GetIsMyTurn()); }

  // No move of the opponent is being replayed, and none waits.
  bool IsIdle() const { return !isEventOnGoing && eventContentList.empty(); }

  int GetActionCount() const { return actionCount_; }
  // With `setLast`, moves that are numbered below the count are old and will be dropped.
  void SetActionCount(int count, bool setLast);

  // A room that is closed takes nobody back.
  void LeaveRoom(bool closeRoom);
  void Reset();

  IGameTurnMgrListener* gameTurnMgrListener = nullptr;
  bool isEventOnGoing = false;
  // The opponent's moves that wait to be replayed, oldest first.
  std::deque<EventContent> eventContentList;
  // False from a disconnection until the match has been restored, and on a client that has saved its match
  // for a recovery until it has rebuilt from that snapshot. Meanwhile it neither makes nor takes a counted
  // move: the snapshot that both clients rebuild from holds every move that it may take.
  bool isRecovered = true;

  // The last of the opponent's moves that had arrived has been replayed.
  Event<> onReplayCaughtUp;

 private:
  class RoomWatcher;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnEvent(EventCode code, const Content& content, int senderId) override;
  bool DropsLocalMove(EventCode code) const override;

  void Replay();
  void StartEvent(const EventContent& event);
  // False for a move that is not its sender's to make in this turn, such as one that would take the turn from
  // its owner.
  bool UpdateTurnOwner(const EventContent& event);
  void EventFinish();
  void OtherPlayerDisconnected();

  std::unique_ptr<RoomWatcher> roomWatcher_;
  int actionCount_ = 0;
  int lastActionCount_ = 0;
  std::optional<int> countToPublish_;
  bool isFirstPlayerKnown_ = false;
  bool isReplaying_ = false;
};

}  // namespace gemward
