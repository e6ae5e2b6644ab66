#pragma once

#include "engine/scene/component.h"
#include "game/data/config/battle_mode.h"

namespace gemward {

class ConfirmPopupMenu;
class PopUpMenu;
class YesNoPopupMenu;

// The main menu's side of a match that was left running: when the lobby still lists its room the player is
// offered to rejoin it, and told when it is gone. It also keeps a dialog up while the room service is out of
// reach, with a button that reconnects. What the dialogs' buttons do is bound in the menu's content.
class MatchRejoin : public Component {
 public:
  void Describe(Binder& binder) override;

  void OnReceivedRoomListUpdate();
  void OnRejoinAccepted();
  void OnRejoinCancel();
  void OnReconnectClicked();
  void ReconnectOnClick();
  bool GetIsRejoinProcessing() const { return isRejoinProcessing_; }

  // Fills the match from the room that the rejoin is back in, and loads the battle, which rebuilds the match.
  static void LoadRejoinedMatch();
  // Seats both players of the joined room in the match, in that mode. False, with nothing changed, when the
  // room holds no opponent or one whose champion or cards are unknown.
  static bool FillOnlineMatch(BattleMode mode);

 private:
  void OnEnable() override;
  void OnDisable() override;

  void OnConnectedToMaster();
  void OnDisconnected();
  void OnRejoinRoomFailed(int code);
  Routine OfferRejoin();
  // Forgets the last room and tells the player that the match cannot be resumed.
  void AbandonRejoin();
  void ShowRejoinFailed();
  // A reconnect from the menu leaves the launcher rejoining whatever room comes next: unless the offer's
  // rejoin is under way, that ends with the offer.
  void EndPendingRejoin();

  Ref<ConfirmPopupMenu> connectionDialogue_;
  Ref<YesNoPopupMenu> rejoinConfirmDialogue_;
  Ref<ConfirmPopupMenu> rejoinFailedDialogue_;
  Ref<PopUpMenu> rejoiningDialogue_;
  bool isConnecting_ = false;
  bool isRejoinProcessing_ = false;
  // The room service has taken the rejoin of the offer; its outcome ends it.
  bool isRejoinAsked_ = false;
};

}  // namespace gemward
