#pragma once

#include <any>

#include "engine/assets/asset_types.h"
#include "game/data/config/battle_mode.h"
#include "game/data/decks/deck_info.h"
#include "game/data/items/reward_data.h"
#include "game/menus/main/mode_scroll_view.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class SilverCoinBoxController;

class Animator;
class ExpRewardBar;
class Button;
class CamDistScaleWithScreen;
class CanvasGroup;
class Image;
class InputField;
class ModesData;
class NoiseBarScaler;
class PlayerProfile;
class SettingMenu;
class SinglePlayRoomData;
class StoryGameLoader;
class StoryRegionData;
class Text;
class TierImageData;
class YesNoPopupMenu;

// The main menu: the player's header, the carousel of modes, the deck picker before a match, and the way
// to every other screen. Other screens reach it through `instance` while it is loaded.
class MainSceneMgr : public Component, public IBackButtonFunction {
 public:
  static inline Instance<MainSceneMgr> instance;

  void Describe(Binder& binder) override;

  // The developer's toggles: the name that the room service shows, and playing as the second player.
  void ChangePlayerName(const std::string& value);
  void PlayAsP2OnClick();

  // The background of the menus in the current battle theme.
  static std::string MainPageBackgroundName();

  // The header.
  void RankFlagUpdate();
  void InitPlayerInfo();
  void SetPlayerAlias(const std::string& alias);
  Ref<Text> GetPlayerNameText() const { return playerNameText; }
  void ShowRankInfo();

  // Balances that another screen has changed. Each does nothing when the value is the one shown.
  void UpdateDiamond(int count, bool animate);
  void UpdateCoin(int count, bool animate);
  void UpdateDust(int count, bool animate);
  void UpdateSilverCoin(int count);

  // The fades of the parts of the screen.
  void FadeMainCanvas(bool isFadeIn);
  void FadeOutTopRight();
  void FadeInTopRight();
  void TopCanvasFadeIn();

  // The daily checks: the first login of the day opens the calendar and the news, then the season refresh
  // runs; the bonus-login button and the profile's badge follow what the backend holds. A request that fails
  // lets the chain go on.
  void RunDailyChecks();
  void CheckFirstLoginInDay();
  void GetBonusLoginData();
  void ShowBonusLoginPanel(const std::string& title, const std::vector<RewardBoxData>& rewardList,
                           const RewardBoxData& todayReward, int getCount, const std::string& startTime,
                           const std::string& endTime, Action onDismiss);
  void InitNewIcon();
  void SwitchNewIcon(bool isOn);
  // The announcement view with a page's address, or a list of two pages, over the raised header.
  void OpenNews(std::any page, Action afterDismiss);
  void ShowTopCanvasBlocker(bool isShown);
  // The tutorial's overlay of the gift box's button (3), its receive-all button (4), or of the shop (5).
  void ShowTutorialStep(int step, Ref<Node> target);

  // The season of ranked play, and the carousel that follows it.
  void GetRankSeasonData();
  // The shop's part of the daily checks: its badge, and the silver-coin box's pool.
  void CheckShopNewContent();
  void GetSilverCoinPool();
  // The header, which a draw of the silver-coin box hides while its cards show.
  void SetTopCanvasShown(bool shown);
  Ref<SilverCoinBoxController> silverCoinBoxController;
  // One cell for each mode, in the order of the mode list, without casual when it is switched off.
  std::vector<ModeScrollCellDto> BuildModeCells() const;
  // Marks the story cell new while some open stage has a level that the player has not played, and hands the
  // cells to the carousel.
  void CheckStoryhasNewIcon(std::vector<ModeScrollCellDto> cells);

  // Choosing a mode.
  void SelectMode(int index);
  void ModeOnClick(bool isRankedMode);
  void BeginTutorialGame();
  void SelectTrainingMode();

  // The deck picker.
  void OpenDeckSelectionAnim() { MoveDeckSelection(true, kFrameIn); }
  void OpenDeckSelectionForTrainingAnim() { MoveDeckSelection(true, kFrameInDisable); }
  void CloseDeckSelectionAnim() { MoveDeckSelection(false, kFrameIn); }
  void CloseDeckSelectionForTrainingAnim() { MoveDeckSelection(false, kFrameInDisable); }
  void SetSelectedDeckInfo(DeckInfoPtr deck);
  const DeckInfoPtr& GetSelectedDeckInfo() const { return selectedDeckInfo; }
  void ConfirmEmptyDeckCellClick();
  void CollectionInDeckSelectionOnClick();
  void ShopInDeckSelectionOnClick();

  // Starting a match.
  void PlayOnClick();
  void StartMatching();
  void StartTrainingMode();
  // The ends of a search: the room holds both players, or the player took the computer opponent.
  void LoadBattle();
  void StartSinglePlayMode(std::shared_ptr<SinglePlayRoomData> roomData);

  // A friend match is searched for the pair of in-game ids that its invitation names, with the deck chosen
  // in the friends screen.
  void FriendPlayOnClick(int creatorID, int joinerID);
  void SetFriendBattlePlayerID(int creatorID, int joinerID) {
    _createRoomPlayerID = creatorID;
    _joinRoomPlayerID = joinerID;
  }
  // The friends badge: a request or an invitation waits.
  void ShowFriendBadge(bool shown);
  void CheckPendingFriendRequestAndMatch();

  // What the views that open over the main canvas ask for when they show and when they are dismissed.
  void OpenGiftboxAnim() { MoveForSubmenu(true, "PlayerProfileFadeOut"); }
  void CloseGiftboxAnim() { MoveForSubmenu(false, "PlayerProfileFadeOut"); }
  void OpenFriendListAnim() { MoveForSubmenu(true, "TopBarBackBtnFadeOut"); }
  void CloseFriendListAnim() { MoveForSubmenu(false, "TopBarBackBtnFadeOut"); }

  // The way back, and the ways out.
  void BackBtnOnClick();
  void OnBackButtonClick() override;
  void CollectionOnClick();
  void InventoryOnClick();
  void ShopOnClick();
  void ConfirmQuitApplication();
  void QuitOnClick();
  // The community links open their pages in the system's browser.
  void OnFBClicked();
  void OnDiscordClicked();

  // The addresses of the community page and of the invite to its chat. A link without an address is hidden.
  std::string communityPageUrl;
  std::string communityChatUrl;
  Ref<Node> communityPageButton;
  Ref<Node> communityChatButton;
  // The account.
  void OnBindAccountClicked();
  void BindFacebook();
  void BindPlatform();
  void BindApple();
  void BindSteam();
  void Logout();
  void OnMultiLoginDetected();
  const std::vector<std::string>& boundKinds() const { return bindedList; }

  // An opponent, or the computer, has been found; the menu is on its way to the match.
  bool isMatched() const;

  BattleMode battleMode = BattleMode::Casual;
  bool modeIsOn = false;
  bool isOpenedGate = false;
  int matchingState = 0;
  bool isSceneAssetReady = false;
  // The menu made the first connection to the rooms itself.
  bool isInitiallyConnected = false;
  // In development builds, the room that training is played in.
  std::shared_ptr<SinglePlayRoomData> debugTrainingData;

 private:
  static constexpr char kFrameIn[] = "FitFrameIn";
  static constexpr char kFrameInDisable[] = "FitFrameInDisable";

  // A kind of login that the account can be bound to.
  struct LoginKind {
    std::string code;  // what the backend is told
    std::string name;  // what the messages say
    std::string analyticsName;
    bool isFacebook = false;
  };

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Routine InitSceneCoroutine();
  Routine LoadMenuSceneAsset();
  Routine LoadBG();
  Routine LoadSpine();
  Routine LoadBGM();
  // The home character stands in the banner while the menu rests, and the chosen deck's champion while a
  // panel or a view is over it.
  void ShowBannerFace(bool isHomeCharacter, float seconds);

  void ReturnToDeckSelection(JsonView prefs);
  void RestoreTestToggles();
  void ShowPlayAsP2();
  void ShowRatingPrompt();
  void AfterNews();
  void RefreshSeasonThenBadge();
  // Once the loading screen has gone: the pending tutorial step, or the daily checks.
  void DispatchFirstStep();
  void MoveDeckSelection(bool isOpen, const char* frameState);
  void MoveForSubmenu(bool isOpen, const char* topBarState);
  void PlayAction();
  void ConnectToRooms();
  Routine LoadMatchSearch();
  // False when no search can run in this scene.
  bool SearchMatch();
  void OnSearchWoundDown();
  bool CancelRunningSearch();
  void ShowMessage(const std::string& text, bool showClose = true);
  void ApplySeasonReply(bool success, JsonView data);
  void UpdateSeasonLabel();
  void WatchSeasonTurn();
  // Asks for the season again once the moment that it starts or ends has come, once for each such moment.
  void OnSeasonTurn(int64_t turn);
  void ShowChampionBanner();
  void NumberTextAnimation(Ref<Text> label, int fromNumber, int toNumber, bool animate);
  Routine ChangeDustValue(int initNum, int desNum, float animationTime);
  void OnCurrencyGained(int type, int total);

  void Bind(LoginKind kind);
  void RefreshBoundKinds();
  void FinishBinding(const LoginKind& kind, bool connected, JsonView errors, const std::string& token);

  Ref<Animator> mainCanvasAnim;
  Ref<Animator> deckSelectionAnim;
  Ref<Animator> topBarAnim;
  Ref<Animator> fitFrameAnim;
  Ref<CanvasGroup> mainCanvas;
  Ref<Node> topLeftCornerImg;
  Ref<Image> rankModeImage;
  Ref<Image> casualModeImage;
  Sprite rankOffSprite;
  Sprite rankOnSprite;
  Sprite casualOffSprite;
  Sprite casualOnSprite;
  Ref<Text> rankSeasonRemainLabel;
  Ref<Image> battleBtnImage;
  Sprite battleBtnOnSprite;
  Sprite battleBtnOffSprite;
  Ref<Button> shopBtn;
  Ref<Node> shopNewIcon;
  // The header's gift box, to which the tutorial leads after its first match.
  Ref<Button> giftBoxBtn;
  Ref<Button> inventoryBtn;
  Ref<Button> collectionBtn;
  Ref<ModeScrollView> modeScrollView;
  Ref<Node> bgCanvasRT;
  Ref<CanvasGroup> topRightBtn;
  Ref<Image> profilePicImg;
  Ref<Image> matchSearchingDimImage;
  // Keeps the overlay's canvas with the others at the eye's distance.
  Ref<CamDistScaleWithScreen> camDistScaleWithScreen;
  Ref<Animator> matchSearchingAnim;
  std::shared_ptr<const TierImageData> tierImageData;
  Ref<Text> playerNameText;
  Ref<Text> playerTitleText;
  Ref<Text> playerLvText;
  Ref<NoiseBarScaler> playerExpBar;
  Ref<Image> playerTierImage;
  Ref<Image> playerDivisionImage;
  Ref<Text> playerTierText;
  Ref<Text> playerDivisionScoreText;
  Ref<Text> playerCoinText;
  Ref<Text> playerCrystalText;
  Ref<Text> playerDustText;
  Ref<NoiseBarScaler> palyerDustBar;
  Ref<CanvasGroup> topCanvas;
  Ref<Node> dialogueCanvas;
  Ref<YesNoPopupMenu> commonYesNoDialogue;
  Ref<SettingMenu> settingMenu;
  Ref<Button> rankInfoButton;
  // The chosen deck's champion, large.
  Ref<Image> championBanner;
  Ref<Text> championBannerName;
  // The player's home character is made beside `spineCanvas`, where `spineAnchorPos` stands.
  Ref<Node> spineAnchorPos;
  Ref<Node> spineCanvas;
  Ref<CanvasGroup> spine;
  std::string homeCharacterTerm_;
  bool isBannerAtRest_ = true;
  // Shown in development builds only.
  Ref<Node> testToggles;
  Ref<InputField> playerNameInput;
  Ref<Text> playAsP2Text;
  std::string bgmName;
  // The friends badge: a request or an invitation waits.
  Ref<Node> fdPendingIcon;
  int _createRoomPlayerID = 0;
  int _joinRoomPlayerID = 0;
  int friendMatchListener_ = 0;

  std::shared_ptr<const ModesData> allModeData;
  std::shared_ptr<const StoryRegionData> allStoryData;
  Ref<StoryGameLoader> storyGameLoader;
  PlayerProfile* playerProfile = nullptr;
  DeckInfoPtr selectedDeckInfo;
  std::vector<std::string> bindedList;
  Ref<Node> loginPanel;
  Ref<Node> bonusLoginBtn;
  Ref<Node> newIcon;
  Template bonusLoginPanelPrefab;
  Template inAppRatingPopupPrefab;
  Ref<ExpRewardBar> expRewardBar;
  Ref<Node> topCanvasBlocker;
  Template bindPanelTemplate;
  // The clock's second that the season's label shows, -1 before the first.
  int64_t shownSecond_ = -1;
  bool seasonLabelSpent_ = false;
  // The season's latest start or end for which the season has been asked again.
  int64_t seasonTurnAsked_ = 0;
  int currencyListener_ = 0;
  bool isBadgeAfterSeason_ = false;
  int multiLoginListener_ = 0;
};

}  // namespace gemward
