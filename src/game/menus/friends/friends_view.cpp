/*
 * Runs the friends screen: five tabs of player rows, the search, the player card and the panel
 * that picks a deck for a friend match. Backend replies become profiles owned by playerDict, one
 * for each id; the tabs' lists and rows hold plain pointers to them. Opening a tab asks for its
 * list, and Rebuild then makes the rows agree with it, except for opponents, whose tab works from
 * what PreSetup loaded. Replies about requests and friendships change the lists first, and then
 * AfterReply redraws the card, whose buttons depend on which list holds the player.
 */
#include "game/menus/friends/friends_view.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/profile/player_profile.h"
#include "game/menus/friends/search_friend_popup.h"
#include "game/menus/friends/select_deck_panel.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/profile/player_detail_popup.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/ui/controls/tag_list_controller.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr float kFadeSeconds = .5f;
constexpr float kContentDelaySeconds = .15f;
// Also the default for an absent entry in SearchPlayer, so a status that the reply leaves out
// counts as not listed.
constexpr int kNotInList = -1;

GameSparksManager& Backend() { return *GameSparksManager::instance; }

}  // namespace

PlayerProfile* Friends_View::Players::Find(int id) const {
  const auto found = std::ranges::find(list_, id, &PlayerProfile::playerInGameID);
  return found == list_.end() ? nullptr : *found;
}

// Keeps the order of insertion and ignores an id that is already there, so a reply that repeats a
// player adds one entry.
void Friends_View::Players::Put(PlayerProfile* profile) {
  if (!Has(profile->playerInGameID)) list_.push_back(profile);
}

// Drops only the pointer. The profile stays in playerDict, so callers may go on using it after the
// removal.
void Friends_View::Players::Remove(int id) {
  std::erase_if(list_, [id](auto* p) { return p->playerInGameID == id; });
}

REGISTER_TYPE(Friends_View);

void Friends_View::Describe(Binder& binder) {
  FIELDS(backButton, backButtonCanvasGroup, black, contentCanvasGroup, blocker, titleLabel, amountLabel,
         searchFriendRoot, playerDetailRoot, selectDectRoot, searchFriendButton, refreshBuitton, mainTagMenu,
         friendListScrollView, pendingScrollView, requestScrollView, opponentScrollView,
         friendMatchScrollView, friendListEmptyText, pendingEmptyText, requestEmptyText, opponentEmptyText,
         friendMatchEmptyText, pendingNotice, friendMatchNotice, cellTemplate);
}

// Pairs a tab with its list, row map, row mode and widgets. The result holds pointers to the
// view's members, so a change through it changes the view itself. The friends' tab is the default,
// so any value without a case gets it too.
Friends_View::Tab Friends_View::TabOf(Menu menu) {
  switch (menu) {
    case Menu::FriendMatch:
      return {&friendMatchDict, &friendMatchCellDict, FriendCell::Mode::FriendMatch, &friendMatchScrollView,
              &friendMatchEmptyText};
    case Menu::Pending:
      return {&pendingDict, &pendingCellDict, FriendCell::Mode::Pending, &pendingScrollView,
              &pendingEmptyText};
    case Menu::Request:
      return {&requestDict, &requestCellDict, FriendCell::Mode::Request, &requestScrollView,
              &requestEmptyText};
    case Menu::Opponent:
      return {&opponentDict, &opponentCellDict, FriendCell::Mode::None, &opponentScrollView,
              &opponentEmptyText};
    default:
      return {&friendDict, &friendCellDict, FriendCell::Mode::Friend, &friendListScrollView,
              &friendListEmptyText};
  }
}

// ---- Loading ----

void Friends_View::PreSetup(Action onComplete) {
  // After a good reply this stays up until the end of Setup; after a failure it is dismissed
  // below. Friends are not asked for here, as Setup requests them when it opens the first tab.
  PopupManager::instance->ShowLoading();
  GetFriendData({API_PendingKey, API_RequestKey, API_OpponentKey},
                [this, onComplete = std::move(onComplete)](bool success) {
                  if (success) {
                    if (onComplete) onComplete();
                    return;
                  }
                  ViewController::instance->DisableBlockLayer();
                  // Without these lists the view does not open and removes itself. After this the
                  // callback touches no member.
                  node().Destroy();
                  PopupManager::instance->DismissLoading();
                });
}

void Friends_View::GetFriendData(const std::vector<std::string>& keys, std::function<void(bool)> callback,
                                 bool isQuiet) {
  Backend().GetFrinedData(
      keys,
      {this, [this, keys, callback = std::move(callback)](
                 bool success, JsonView data) { ApplyReply(success, data, keys, callback); }},
      isQuiet);
}

void Friends_View::ApplyReply(bool success, JsonView data, const std::vector<std::string>&,
                              const std::function<void(bool)>& callback) {
  if (success) {
    // A list that the reply lacks keeps its players, while one that is present but empty is
    // cleared. That lets a request for one tab leave the others alone.
    const std::pair<const char*, Players*> lists[] = {{API_FrinedsKey, &friendDict},
                                                      {API_PendingKey, &pendingDict},
                                                      {API_RequestKey, &requestDict},
                                                      {API_OpponentKey, &opponentDict}};
    for (const auto& [key, players] : lists) {
      if (data.Has(key)) {
        // Built aside and then moved in, so players who are gone from the reply fall out. A record
        // without an integer id, or one that yields no profile, is skipped.
        Players fresh;
        for (const JsonView record : data[key].Items())
          if (const std::optional<int> id = record["ingameID"].AsInt())
            if (PlayerProfile* profile = GetPlayerProfile(*id, record)) fresh.Put(profile);
        *players = std::move(fresh);
      }
      if (players == &pendingDict) PendingNoticeSetup();
    }
    if (data.Has("hadFdMatch")) friendMatchNotice->SetActive(data["hadFdMatch"].Bool());
    if (data.Has("fdListMax")) maxCount = data["fdListMax"].Int(maxCount);
  }
  ShowResult(data);
  // Has to come last: the callback of PreSetup destroys the view's node on failure, and nothing
  // here may use the view after that.
  if (callback) callback(success);
}

// Keeps one object for each player id, which the tabs, the rows and the card share; that is why
// profiles can be compared by address. A known profile is refreshed in place when there is a
// record. The player's own id gives the local profile and the record is ignored, so a reply does
// not overwrite it here.
PlayerProfile* Friends_View::GetPlayerProfile(int id, JsonView record) {
  PlayerProfile& mine = GameSaveManager::instance->playerProfile;
  if (id == mine.playerInGameID) return &mine;
  const auto known = playerDict.find(id);
  if (known == playerDict.end() && !record) return nullptr;
  PlayerProfile* profile = known == playerDict.end()
                               ? playerDict.emplace(id, std::make_unique<PlayerProfile>()).first->second.get()
                               : known->second.get();
  if (record && profile->SetPlayerInfoByGSData(record, /*isLocal=*/false)) profile->UpdatePlayerRank();
  if (profile->playerInGameID != id) {
    playerDict.erase(id);
    return nullptr;
  }
  return profile;
}

// ---- Tabs and rows ----

void Friends_View::Setup(const std::any&) {
  backButton->onClick.Add(this, &Friends_View::OnBackButtonClick);
  searchFriendButton->onClick.Add(this, &Friends_View::ShowSearchFriendPopup);
  // Forced, since the button shows only on the open FriendMatch tab and SwitchMenu would otherwise
  // return at once.
  refreshBuitton->onClick.Add(this, [this] { SwitchMenu(Menu::FriendMatch, true); });
  // The server tells of an invitation while the view is open: its tab says so, and shows it when opened.
  GameSparksManager::OnFriendMatchInvited->Add(this, [this] { friendMatchNotice->SetActive(true); });
  // An answer to a request that this player sent changes the friends and the requests sent: the open list
  // of the two follows it at once, without taking the player's input away.
  GameSparksManager::OnFriendRequestAnswered->Add(this, [this] {
    if (currentMenu != Menu::Friend_List && currentMenu != Menu::Request) return;
    // Kept for the reply: the player may have changed tabs by then, and the rows rebuilt have to
    // be those of the list that was asked for.
    const Menu menu = currentMenu;
    GetFriendData(
        {menu == Menu::Request ? API_RequestKey : API_FrinedsKey}, [this, menu](bool) { Rebuild(menu); },
        /*isQuiet=*/true);
  });
  BackButtonManager::AddListenerToInstance(this);
  const auto tab = [this](Menu menu) {
    return TagListController::TagContent{"", [this, menu](bool on) {
                                           if (on) SwitchMenu(menu, false);
                                         }};
  };
  // SwitchMenu takes the title from the button at the menu's value less one, so this order has to
  // follow the values of Menu.
  mainTagMenu->Setup({tab(Menu::Friend_List), tab(Menu::FriendMatch), tab(Menu::Pending), tab(Menu::Request),
                      tab(Menu::Opponent)},
                     /*ignoreNames=*/true);
  mainTagMenu->SwitchOn(0, /*updateLookOnly=*/true);
  SwitchMenu(Menu::Friend_List, false);
  PopupManager::instance->DismissLoading();
}

// Sends the tab's request, then switches the views without waiting for the reply, so rows from an
// earlier visit can show until Rebuild runs. A repeated choice of the open tab is ignored unless
// forced.
void Friends_View::SwitchMenu(Menu menu, bool force) {
  if (menu == currentMenu && !force) return;
  switch (menu) {
    case Menu::Friend_List:
      GetFriendData({API_FrinedsKey}, [this](bool) { Rebuild(Menu::Friend_List); });
      break;
    case Menu::FriendMatch: GetFdMatch([this] { Rebuild(Menu::FriendMatch); }); break;
    case Menu::Pending: GetFriendData({API_PendingKey}, [this](bool) { Rebuild(Menu::Pending); }); break;
    case Menu::Request: GetFriendData({API_RequestKey}, [this](bool) { Rebuild(Menu::Request); }); break;
    case Menu::Opponent: ShowOpponents(); break;
    default: break;
  }
  const int index = static_cast<int>(menu) - 1;
  if (index >= 0 && index < std::ssize(mainTagMenu->buttonList)) {
    if (const Ref<Text> label = mainTagMenu->buttonList[index]->label) titleLabel->SetText(label->text());
  }
  friendListScrollView->node().SetActive(menu == Menu::Friend_List);
  pendingScrollView->node().SetActive(menu == Menu::Pending);
  requestScrollView->node().SetActive(menu == Menu::Request);
  opponentScrollView->node().SetActive(menu == Menu::Opponent);
  // Only hidden here. Rebuild shows this view again when the rows are ready and the tab is still
  // open.
  if (menu != Menu::FriendMatch) friendMatchScrollView->node().SetActive(false);
  refreshBuitton->node().SetActive(menu == Menu::FriendMatch);
  currentMenu = menu;
  AmountTextUpdate();
}

// Sends no request, as the list came with PreSetup. An opponent who is now a friend, or was asked
// already, gets no row; a row made earlier is hidden, not destroyed, and CreateCell shows it again
// once neither holds.
void Friends_View::ShowOpponents() {
  for (PlayerProfile* profile : opponentDict.all()) {
    const int id = profile->playerInGameID;
    if (!friendDict.Has(id) && !requestDict.Has(id)) {
      CreateCell(Menu::Opponent, profile);
    } else if (const auto row = opponentCellDict.find(id); row != opponentCellDict.end() && row->second) {
      row->second->node().SetActive(false);
    }
  }
  opponentEmptyText->SetActive(opponentDict.empty());
}

// Brings a tab's rows into line with its list: rows of players who left are destroyed, new players
// get one, and rows that stay are not set up again. The friends are also sorted.
void Friends_View::Rebuild(Menu menu) {
  const Tab tab = TabOf(menu);
  if (menu == Menu::FriendMatch) (*tab.view)->node().SetActive(false);
  for (auto row = tab.cells->begin(); row != tab.cells->end();) {
    if (tab.players->Has(row->first)) {
      ++row;
      continue;
    }
    if (row->second) row->second->node().Destroy();
    row = tab.cells->erase(row);
  }
  for (PlayerProfile* profile : tab.players->all()) CreateCell(menu, profile);
  if (menu == Menu::Friend_List) {
    // Online friends come first, the others by the later of their two times: online, then 900,
    // then 700. The list itself is sorted, so the card's arrows, which walk friendDict, follow the
    // order on screen.
    std::ranges::stable_sort(friendDict.all(), [](const PlayerProfile* one, const PlayerProfile* other) {
      if (one->isOnline != other->isOnline) return one->isOnline;
      return std::max(one->lastSeen, one->logoutTime) > std::max(other->lastSeen, other->logoutTime);
    });
    // Moving each row to the end in list order leaves them in that order. CreateCell has given
    // every friend an entry above, so the lookup adds none.
    for (PlayerProfile* profile : friendDict.all())
      if (const Ref<FriendCell>& row = friendCellDict[profile->playerInGameID])
        row->node().SetAsLastSibling();
    AmountTextUpdate();
  }
  (*tab.emptyText)->SetActive(tab.players->empty());
  // The reply may arrive after the player has moved to another tab, so the view comes back only if
  // FriendMatch is still open.
  if (menu == Menu::FriendMatch) (*tab.view)->node().SetActive(currentMenu == Menu::FriendMatch);
}

void Friends_View::CreateCell(Menu menu, PlayerProfile* profile) {
  const Tab tab = TabOf(menu);
  const int id = profile->playerInGameID;
  if (const auto row = tab.cells->find(id); row != tab.cells->end() && row->second) {
    // Undoes the hiding that ShowOpponents does.
    if (menu == Menu::Opponent) row->second->node().SetActive(true);
    return;
  }
  Node& made = Instantiate(cellTemplate, (*tab.view)->content);
  const Ref<FriendCell> cell = made.Get<FriendCell>();
  // With 0 the row shows the online state or the last visit instead of an invitation time.
  const int64_t invited =
      menu == Menu::FriendMatch && friendMatchTimeDict.contains(id) ? friendMatchTimeDict[id] : 0;
  // The rows of all tabs get the same three callbacks; what confirm or delete does is decided by
  // currentMenu at the time of the click.
  cell->Setup(
      profile, tab.mode, [this](PlayerProfile* p) { ShowFriendDetailPopup(p); },
      [this](PlayerProfile* p) { OnClcik_FriendCellDelect(p); },
      [this](PlayerProfile* p) { OnClcik_FriendCellComfirm(p); }, invited);
  (*tab.cells)[id] = cell;
}

// Takes the player out of both the list and the row map, so the two stay in step. A player who is
// in neither is no error.
void Friends_View::RemoveCell(Menu menu, int id) {
  const Tab tab = TabOf(menu);
  tab.players->Remove(id);
  const auto row = tab.cells->find(id);
  if (row == tab.cells->end()) return;
  if (row->second) row->second->node().Destroy();
  tab.cells->erase(row);
}

void Friends_View::OnClcik_FriendCellComfirm(PlayerProfile* profile) {
  switch (currentMenu) {
    case Menu::Friend_List: return InviteFriendMatch(profile);
    case Menu::FriendMatch: return AccpetFriendMatch(profile);
    case Menu::Pending: return AcceptRequest(profile);
    case Menu::Opponent: return SendRequest(profile);
    default: return;
  }
}

void Friends_View::OnClcik_FriendCellDelect(PlayerProfile* profile) {
  switch (currentMenu) {
    case Menu::Friend_List: return Unfriend(profile);
    case Menu::Pending: return RejectRequest(profile);
    case Menu::Request: return CancelRequest(profile);
    default: return;
  }
}

// Counts rows, not friendDict, so Rebuild calls it after the rows are made. With 12 rows and a
// maxCount of 50 it shows 12/50.
void Friends_View::AmountTextUpdate() {
  if (currentMenu == Menu::Friend_List) {
    amountLabel->SetText(fmt::format("{}/{}", friendCellDict.size(), maxCount));
  } else if (currentMenu != Menu::FriendMatch) {
    amountLabel->SetText("");
  }
}

void Friends_View::PendingNoticeSetup() { pendingNotice->SetActive(!pendingDict.empty()); }
void Friends_View::FriendMatchNoticeSetup() { friendMatchNotice->SetActive(!friendMatchDict.empty()); }

// Its buttons close it and then run the callback, if any.
void Friends_View::ShowPopup(const std::string& title, const std::string& message, Action callback,
                             bool isYesNo) {
  // A question is titled as one, and a notice as a notice.
  const std::string shownTitle =
      !title.empty() ? title : Translate(isYesNo ? "Menu/ConfirmAction_Text" : "MainScene/Notice_Text");
  if (isYesNo) {
    PopupManager::instance->Ask(message, std::move(callback), {}, shownTitle);
  } else {
    PopupManager::instance->ShowNotice(message, std::move(callback), shownTitle);
  }
}

// A message of the reply is shown; confirming it puts the player card away.
void Friends_View::ShowResult(JsonView data) {
  const std::string message = GameSparksManager::GetResultMessage(data);
  if (message.empty()) return;
  // The notice can stay open after the view has closed; WhileAlive keeps its button from reaching
  // a view that is gone.
  ShowPopup("", message, WhileAlive(this, [this] { HideFriendDetailPopup(); }), false);
}

// ---- Opening and closing ----

void Friends_View::Show(Action onComplete) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->OpenFriendListAnim();
  for (const Ref<CanvasGroup>& group : {backButtonCanvasGroup, black, contentCanvasGroup}) group->alpha = 0;
  backButtonCanvasGroup->FadeTo(1, kFadeSeconds);
  black->FadeTo(1, kFadeSeconds);
  // The callback hangs on this fade because it ends last: 0.15 s of delay and 0.5 s of fade make
  // 0.65 s.
  contentCanvasGroup->FadeTo(1, kFadeSeconds)
      .Delay(kContentDelaySeconds)
      .OnComplete(this, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
      });
}

void Friends_View::Dismiss(Action onComplete, ViewIdentifier) {
  if (MainSceneMgr::instance) {
    MainSceneMgr::instance->CloseFriendListAnim();
    // The badge stays on the main menu while a request or an invitation waits for an answer.
    MainSceneMgr::instance->ShowFriendBadge(!pendingDict.empty() || !friendMatchDict.empty());
  }
  BackButtonManager::RemoveListenerToInstance(this);
  blocker->SetActive(true);
  backButtonCanvasGroup->FadeTo(0, kFadeSeconds);
  black->FadeTo(0, kFadeSeconds);
  contentCanvasGroup->FadeTo(0, kFadeSeconds)
      .Delay(kContentDelaySeconds)
      .OnComplete(this, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
      });
}

void Friends_View::OnBackButtonClick() {
  // One press closes one layer: the first helper that returns true ends the chain. With the deck
  // panel and a player card both open, the press closes the panel and leaves the card. The view
  // itself closes only when none of the three was open.
  if (HideSelectDeckPanel() || HideFriendDetailPopup() || HideSearchFriendPopup()) return;
  ViewController::ClosePopupView(viewIdentifier);
  if (MainSceneMgr::instance) MainSceneMgr::instance->OnBackButtonClick();
}

bool Friends_View::HideSelectDeckPanel() {
  if (!selectDeckPanel || !selectDeckPanel->isShow()) return false;
  selectDeckPanel->FadeOut();
  return true;
}

bool Friends_View::HideFriendDetailPopup() {
  if (!playerDetailPopup || !playerDetailPopup->isShow()) return false;
  playerDetailPopup->FadeOut(false);
  return true;
}

bool Friends_View::HideSearchFriendPopup() {
  if (!searchFriendPopup || !searchFriendPopup->isShow()) return false;
  searchFriendPopup->FadeOut(false);
  return true;
}

// ---- Searching, requests and friendships ----

void Friends_View::ShowSearchFriendPopup() {
  // Made at the first use and then kept, so the search callback is set only once.
  if (!searchFriendPopup) {
    searchFriendPopup = SearchFriendPopup::Create(*searchFriendRoot);
    if (!searchFriendPopup) return;
    searchFriendPopup->Setup([this](int id) { SearchPlayer(id); });
  }
  searchFriendPopup->Show();
}

void Friends_View::SearchPlayer(int id) {
  if (id == GameSaveManager::instance->playerProfile.playerInGameID) {
    ShowFriendDetailPopup(&GameSaveManager::instance->playerProfile);
    searchFriendPopup->ClearInput();
    return;
  }
  Backend().SearchPlayer(id, {this, [this, id](bool success, JsonView data) {
                                if (success && data.Has("player_Info")) {
                                  if (PlayerProfile* profile = GetPlayerProfile(id, data["player_Info"])) {
                                    const std::pair<const char*, Menu> lists[] = {
                                        {"friends", Menu::Friend_List},
                                        {"pending", Menu::Pending},
                                        {"request", Menu::Request},
                                        {"fdMatch", Menu::FriendMatch}};
                                    // The four lists are corrected before the card opens, because
                                    // the card picks its buttons from them. A status of 3 for
                                    // friends and -1 for the rest adds the player to Friend_List
                                    // and clears the other three.
                                    for (const auto& [key, menu] : lists) {
                                      if (data["statusList"][key].Int(kNotInList) == kNotInList) {
                                        RemoveCell(menu, id);
                                      } else {
                                        TabOf(menu).players->Put(profile);
                                        CreateCell(menu, profile);
                                      }
                                    }
                                    if (searchFriendPopup) searchFriendPopup->ClearInput();
                                    ShowFriendDetailPopup(profile);
                                  }
                                }
                                ShowResult(data);
                              }});
}

// Picks the card's buttons from the list that holds the player; the first match wins. The card is
// reused, so calling this for an open one changes it in place.
void Friends_View::ShowFriendDetailPopup(PlayerProfile* profile) {
  if (!profile) return;
  if (!playerDetailPopup) {
    playerDetailPopup = PlayerDetailPopup::Create(*playerDetailRoot);
    if (!playerDetailPopup) return;
  }
  const int id = profile->playerInGameID;
  const auto act = [this](void (Friends_View::*action)(PlayerProfile*)) {
    return [this, action](PlayerProfile* p) { (this->*action)(p); };
  };
  if (profile == &GameSaveManager::instance->playerProfile) {
    playerDetailPopup->Setup("", {}, "", {}, {});
  } else if (friendMatchDict.Has(id)) {
    // Tested before friendDict: for a friend who is in both lists, the open invitation is what
    // needs an answer.
    playerDetailPopup->Setup(Translate("MainScene/RequestBotBattle_Yes"),
                             act(&Friends_View::AccpetFriendMatch), "", {}, {});
  } else if (friendDict.Has(id)) {
    PlayerDetailPopup::SwitchAction arrows;
    // OnSwitchPlayer walks friendDict, so the arrows are offered only on the friends' tab.
    if (currentMenu == Menu::Friend_List) arrows = [this](bool toLeft) { OnSwitchPlayer(toLeft); };
    playerDetailPopup->Setup(Translate("Friend/BattleIvite_Text"), act(&Friends_View::InviteFriendMatch),
                             Translate("Friend/Unfriend_Text"), act(&Friends_View::Unfriend),
                             std::move(arrows));
  } else if (pendingDict.Has(id)) {
    playerDetailPopup->Setup(Translate("Friend/FriendAccept_Text"), act(&Friends_View::AcceptRequest),
                             Translate("Friend/RejectlRequest_Text"), act(&Friends_View::RejectRequest), {});
  } else if (requestDict.Has(id)) {
    playerDetailPopup->Setup(Translate("Friend/CancelRequest_Text"), act(&Friends_View::CancelRequest), "",
                             {}, {});
  } else {
    playerDetailPopup->Setup(Translate("Friend/SendRequest_Text"), act(&Friends_View::SendRequest), "", {},
                             {});
  }
  playerDetailPopup->PlayerSetup(profile);
  if (!playerDetailPopup->isShow()) playerDetailPopup->Show();
}

// Left shows the next friend, right the one before, round the list.
void Friends_View::OnSwitchPlayer(bool toLeft) {
  PlayerProfile* shown = playerDetailPopup ? playerDetailPopup->playerProfile() : nullptr;
  const std::vector<PlayerProfile*>& list = friendDict.all();
  if (!shown || list.size() <= 1) return;
  const auto at = std::ranges::find(list, shown);
  if (at == list.end()) return;
  const auto index = static_cast<size_t>(at - list.begin());
  // With four friends, left from index 3 gives 4 % 4 = 0, and right from index 0 gives (0 + 4 - 1)
  // % 4 = 3. Adding the size first keeps the unsigned index from falling below zero.
  const size_t next = toLeft ? (index + 1) % list.size() : (index + list.size() - 1) % list.size();
  playerDetailPopup->PlayerSetup(list[next]);
}

// The card of the player, when it shows him, offers what is open now; then the reply's message.
void Friends_View::AfterReply(PlayerProfile* profile, JsonView data) {
  // Has to follow the list changes of a reply, since the card's buttons come from the lists. A
  // card that has moved on to another player is left alone.
  if (playerDetailPopup && playerDetailPopup->isShow() && playerDetailPopup->playerProfile() == profile)
    ShowFriendDetailPopup(profile);
  ShowResult(data);
}

// Nothing is sent until the player says yes. The name goes into the translated question, and a yes
// after the view has gone does nothing.
void Friends_View::Ask(const char* term, PlayerProfile* profile, Action onYes) {
  ShowPopup("", Translate(term, profile->playerName), WhileAlive(this, std::move(onYes)), true);
}

void Friends_View::SendRequest(PlayerProfile* profile) {
  Ask("Friend/SendRequestAsk_Text", profile, [this, profile] {
    Backend().SendFriendRequest(
        profile->playerInGameID,
        {this, [this, profile](bool success, JsonView data) {
           // Read apart from success, so a friendship that the reply reports is entered in the
           // lists whatever the success flag says.
           const bool isFriend = data["isFriend"].Bool();
           if (isFriend) {
             // The other had asked already: both requests are answered by the friendship.
             friendDict.Put(profile);
             RemoveCell(Menu::Pending, profile->playerInGameID);
             RemoveCell(Menu::Request, profile->playerInGameID);
             PendingNoticeSetup();
           } else if (success) {
             requestDict.Put(profile);
             CreateCell(Menu::Request, profile);
             (*TabOf(Menu::Request).emptyText)->SetActive(false);
           }
           if (isFriend || success)
             Refresh(currentMenu == Menu::Request || (isFriend && currentMenu == Menu::Friend_List));
           AfterReply(profile, data);
         }});
  });
}

// Goes by isFriend and isCancel in the reply and not by its success flag.
void Friends_View::AcceptRequest(PlayerProfile* profile) {
  Ask("Friend/FriendAcceptAsk_Text", profile, [this, profile] {
    Backend().AcceptFriendRequest(
        profile->playerInGameID, {this, [this, profile](bool, JsonView data) {
                                    const bool isFriend = data["isFriend"].Bool();
                                    if (isFriend) {
                                      friendDict.Put(profile);
                                      RemoveCell(Menu::Request, profile->playerInGameID);
                                    }
                                    // With isCancel alone the request ends without a friendship:
                                    // the row goes, and friendDict stays as it is.
                                    if (isFriend || data["isCancel"].Bool()) {
                                      RemoveCell(Menu::Pending, profile->playerInGameID);
                                      PendingNoticeSetup();
                                    }
                                    Refresh(currentMenu == Menu::Friend_List || currentMenu == Menu::Pending);
                                    AfterReply(profile, data);
                                  }});
  });
}

void Friends_View::RejectRequest(PlayerProfile* profile) {
  Ask("Friend/RejectlRequest_Text", profile, [this, profile] {
    Backend().RejectFriendRequest(
        profile->playerInGameID,
        {this, [this, profile](bool success, JsonView data) {
           const bool isFriend = data["isFriend"].Bool();
           if (isFriend || success) {
             // A reply that says the two are friends puts the player among the friends, even
             // though the request was being turned down.
             if (isFriend) friendDict.Put(profile);
             RemoveCell(Menu::Pending, profile->playerInGameID);
             Refresh(currentMenu == Menu::Pending || (isFriend && currentMenu == Menu::Friend_List));
             PendingNoticeSetup();
           }
           AfterReply(profile, data);
         }});
  });
}

void Friends_View::CancelRequest(PlayerProfile* profile) {
  Ask("Friend/CancelRequestAsk_Text", profile, [this, profile] {
    Backend().CancelFriendRequest(
        profile->playerInGameID,
        {this, [this, profile](bool success, JsonView data) {
           const bool isFriend = data["isFriend"].Bool();
           // Friends already or cancelled: either way the request no longer stands, so its row
           // goes. Any other reply leaves it in place.
           if (isFriend || success) {
             if (isFriend) friendDict.Put(profile);
             RemoveCell(Menu::Request, profile->playerInGameID);
             Refresh(currentMenu == Menu::Request || (isFriend && currentMenu == Menu::Friend_List));
           }
           AfterReply(profile, data);
         }});
  });
}

void Friends_View::Unfriend(PlayerProfile* profile) {
  Ask("Friend/UnfriendAsk_Text", profile, [this, profile] {
    Backend().Unfriend(profile->playerInGameID, {this, [this, profile](bool success, JsonView data) {
                                                   // Only a success removes the friend. The profile
                                                   // outlives its row, so AfterReply can still use it,
                                                   // and an open card changes from the friend's buttons
                                                   // to those of the next list that holds the player,
                                                   // or to sending a request.
                                                   if (success)
                                                     RemoveCell(Menu::Friend_List, profile->playerInGameID);
                                                   Refresh(currentMenu == Menu::Friend_List);
                                                   AfterReply(profile, data);
                                                 }});
  });
}

// ---- Friend matches ----

void Friends_View::GetFdMatch(std::function<void()> callback) {
  Backend().GetFrinedMatch({this, [this, callback = std::move(callback)](bool success, JsonView data) {
                              // A failure changes nothing and skips the callback, so rows, times
                              // and mark stay as they were.
                              if (!success) return;
                              if (data.Has("pendingMatchList")) {
                                Players fresh;
                                for (const JsonView record : data["pendingMatchList"].Items())
                                  if (const std::optional<int> id = record["ingameID"].AsInt())
                                    if (PlayerProfile* profile = GetPlayerProfile(*id, record))
                                      fresh.Put(profile);
                                friendMatchDict = std::move(fresh);
                              }
                              if (data.Has("matchTimeList")) {
                                // Refilled before the callback, because Rebuild makes rows that
                                // read their invitation time from here.
                                friendMatchTimeDict.clear();
                                for (const JsonView record : data["matchTimeList"].Items())
                                  friendMatchTimeDict[record["id"].Int()] = record["time"].Long();
                              }
                              FriendMatchNoticeSetup();
                              if (callback) callback();
                            }});
}

void Friends_View::InviteFriendMatch(PlayerProfile* profile) {
  Backend().SendFrinedMatch(profile->playerInGameID,
                            {this, [this, profile](bool success, JsonView data) {
                               if (success) {
                                 const int mine = GameSaveManager::instance->playerProfile.playerInGameID;
                                 const int friendId = profile->playerInGameID;
                                 // Whoever invited first is the creator. With this player 7 and
                                 // friend 12, a true playerHadMatch gives creator 12 and joiner 7,
                                 // and a false one creator 7 and joiner 12. The order matters, as
                                 // the panel cancels the invitation only for the creator.
                                 const bool theyAsked = data["playerHadMatch"].Bool();
                                 ShowSelectDeckPanel(profile, theyAsked ? friendId : mine,
                                                     theyAsked ? mine : friendId, data["roomPass"].String());
                                 FriendMatchNoticeSetup();
                               }
                               ShowResult(data);
                             }});
}

void Friends_View::AccpetFriendMatch(PlayerProfile* profile) {
  Backend().AcceptFrinedMatch(
      profile->playerInGameID,
      {this, [this, profile](bool success, JsonView data) {
         const int inviter = profile->playerInGameID;
         if (success) {
           ShowSelectDeckPanel(profile, inviter, GameSaveManager::instance->playerProfile.playerInGameID,
                               data["roomPass"].String());
         } else if (data.Has("canJoin") && !data["canJoin"].Bool()) {
           // Only a canJoin of false removes the invitation; after another failure the row stays
           // and can be tried again.
           RemoveCell(Menu::FriendMatch, inviter);
           friendMatchTimeDict.erase(inviter);
           FriendMatchNoticeSetup();
         }
         ShowResult(data);
       }});
}

// Closing the panel withdraws the invitation that this player made; the invited player's closing sends
// nothing.
void Friends_View::ShowSelectDeckPanel(PlayerProfile* profile, int creatorId, int joinerId,
                                       std::string pass) {
  if (!selectDeckPanel) {
    selectDeckPanel = SelectDeck_Panel::Create(*selectDectRoot);
    if (!selectDeckPanel) return;
  }
  const bool isCreator = creatorId == GameSaveManager::instance->playerProfile.playerInGameID;
  // The first callback holds plain values only, so it works without the view, while the second
  // calls a member and is guarded by WhileAlive.
  selectDeckPanel->Show(
      profile,
      [creatorId, joinerId, pass = std::move(pass)] {
        if (RoomLauncher::instance) RoomLauncher::instance->SetFriendMatchPass(pass);
        if (MainSceneMgr::instance) MainSceneMgr::instance->FriendPlayOnClick(creatorId, joinerId);
      },
      WhileAlive(this, [this, isCreator] {
        if (isCreator) CancelFriendMatch();
      }));
}

void Friends_View::CancelFriendMatch() { Backend().CancelFrinedMatch({}); }

}  // namespace gemward
