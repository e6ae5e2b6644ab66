#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/menus/friends/friend_cell.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/views/view.h"

namespace gemward {

class Button;
class CanvasGroup;
class PlayerDetailPopup;
class PlayerProfile;
class ScrollView;
class SearchFriendPopup;
class SelectDeck_Panel;
class TagListController;
class Text;

// The friends screen: friends, invitations to friend matches, requests received and sent, and recent
// opponents, each on its tab. One profile object stands for each player for the life of the view.
class Friends_View : public View, public IBackButtonFunction {
 public:
  enum class Menu { None, Friend_List, FriendMatch, Pending, Request, Opponent };

  static constexpr char API_FrinedsKey[] = "friends";
  static constexpr char API_PendingKey[] = "pending";
  static constexpr char API_RequestKey[] = "request";
  static constexpr char API_OpponentKey[] = "recentOpponent";

  // A list of players in the order that the backend gave, by in-game id.
  class Players {
   public:
    bool Has(int id) const { return Find(id) != nullptr; }
    PlayerProfile* Find(int id) const;
    void Put(PlayerProfile* profile);
    void Remove(int id);
    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }
    const std::vector<PlayerProfile*>& all() const { return list_; }
    std::vector<PlayerProfile*>& all() { return list_; }

   private:
    std::vector<PlayerProfile*> list_;
  };

  void Describe(Binder& binder) override;

  void PreSetup(Action onComplete) override;
  void Setup(const std::any& parameter) override;
  void Show(Action onComplete) override;
  void Dismiss(Action onComplete, ViewIdentifier next) override;
  void OnBackButtonClick() override;

  void SwitchMenu(Menu menu, bool force);
  void GetFriendData(const std::vector<std::string>& keys, std::function<void(bool)> callback,
                     bool isQuiet = false);
  // The one profile of a player, updated from the record; absent for a new id without one.
  PlayerProfile* GetPlayerProfile(int id, JsonView record);

  // Searches, requests and friendships.
  void ShowSearchFriendPopup();
  void SearchPlayer(int id);
  void ShowFriendDetailPopup(PlayerProfile* profile);
  void SendRequest(PlayerProfile* profile);
  void AcceptRequest(PlayerProfile* profile);
  void RejectRequest(PlayerProfile* profile);
  void CancelRequest(PlayerProfile* profile);
  void Unfriend(PlayerProfile* profile);

  // Friend matches. An invitation is accepted or left alone: there is no declining it.
  void GetFdMatch(std::function<void()> callback);
  void InviteFriendMatch(PlayerProfile* profile);
  void AccpetFriendMatch(PlayerProfile* profile);
  void ShowSelectDeckPanel(PlayerProfile* profile, int creatorId, int joinerId, std::string pass);
  void CancelFriendMatch();

  bool HideSelectDeckPanel();
  bool HideFriendDetailPopup();
  bool HideSearchFriendPopup();

  Menu currentMenu = Menu::None;
  const Players& friends() const { return friendDict; }
  const Players& pending() const { return pendingDict; }

 private:
  struct Tab {
    Players* players;
    std::map<int, Ref<FriendCell>>* cells;
    FriendCell::Mode mode;
    Ref<ScrollView>* view;
    Ref<Node>* emptyText;
  };

  Tab TabOf(Menu menu);
  void ApplyReply(bool success, JsonView data, const std::vector<std::string>& keys,
                  const std::function<void(bool)>& callback);
  void Rebuild(Menu menu);
  // One row, unless the list has one for the player already.
  void CreateCell(Menu menu, PlayerProfile* profile);
  void RemoveCell(Menu menu, int id);
  void ShowOpponents();
  void OnClcik_FriendCellComfirm(PlayerProfile* profile);
  void OnClcik_FriendCellDelect(PlayerProfile* profile);
  void OnSwitchPlayer(bool toLeft);
  void AmountTextUpdate();
  void PendingNoticeSetup();
  void FriendMatchNoticeSetup();
  void ShowPopup(const std::string& title, const std::string& message, Action callback, bool isYesNo);
  void ShowResult(JsonView data);
  void AfterReply(PlayerProfile* profile, JsonView data);
  void Ask(const char* term, PlayerProfile* profile, Action onYes);
  // Refreshes the open tab, reloading it only when forced.
  void Refresh(bool force) { SwitchMenu(currentMenu, force); }

  Ref<Button> backButton;
  Ref<CanvasGroup> backButtonCanvasGroup;
  Ref<CanvasGroup> black;
  Ref<CanvasGroup> contentCanvasGroup;
  Ref<Node> blocker;
  Ref<Text> titleLabel;
  Ref<Text> amountLabel;
  Ref<Node> searchFriendRoot;
  Ref<Node> playerDetailRoot;
  Ref<Node> selectDectRoot;
  Ref<Button> searchFriendButton;
  Ref<Button> refreshBuitton;
  Ref<TagListController> mainTagMenu;
  Ref<ScrollView> friendListScrollView;
  Ref<ScrollView> pendingScrollView;
  Ref<ScrollView> requestScrollView;
  Ref<ScrollView> opponentScrollView;
  Ref<ScrollView> friendMatchScrollView;
  Ref<Node> friendListEmptyText;
  Ref<Node> pendingEmptyText;
  Ref<Node> requestEmptyText;
  Ref<Node> opponentEmptyText;
  Ref<Node> friendMatchEmptyText;
  Ref<Node> pendingNotice;
  Ref<Node> friendMatchNotice;
  Template cellTemplate;

  Ref<SearchFriendPopup> searchFriendPopup;
  Ref<PlayerDetailPopup> playerDetailPopup;
  Ref<SelectDeck_Panel> selectDeckPanel;

  std::map<int, std::unique_ptr<PlayerProfile>> playerDict;
  Players friendDict;
  Players pendingDict;
  Players requestDict;
  Players opponentDict;
  Players friendMatchDict;
  std::map<int, int64_t> friendMatchTimeDict;
  std::map<int, Ref<FriendCell>> friendCellDict;
  std::map<int, Ref<FriendCell>> pendingCellDict;
  std::map<int, Ref<FriendCell>> requestCellDict;
  std::map<int, Ref<FriendCell>> opponentCellDict;
  std::map<int, Ref<FriendCell>> friendMatchCellDict;
  int maxCount = 99;
};

}  // namespace gemward
