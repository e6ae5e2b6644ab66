/*
 * Runs the main menu: it loads the menu's assets, fills the header from the player's profile,
 * offers the game modes and the deck picker, and starts the match that the player asks for. Awake
 * makes the loader wait for isSceneAssetReady, Start shows what is known at once, and a chain of
 * routines loads the rest and raises that flag last. Season replies pass through ApplySeasonReply,
 * which rebuilds the mode cells and frees the input that the request blocked. modeIsOn,
 * battleMode, isOpenedGate and matchingState together say whether the picker is open, for which
 * mode, and how far a start has gone.
 */
#include "game/menus/main/main_scene_mgr.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/preferences.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/bundles/battle_theme_data.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/loaders/story_game_loader.h"
#include "game/menus/main/main_character_data.h"
#include "game/menus/main/modes_data.h"
#include "game/menus/main/setting_menu.h"
#include "game/menus/rewards/season/exp_reward_bar.h"
#include "game/menus/shop/silver_coin_box.h"
#include "game/menus/story/story_data.h"
#include "game/menus/story/story_manager.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/online/matchmaking/match_search.h"
#include "game/ui/animation/balance_counters.h"
#include "game/ui/animation/noise_bar_scaler.h"
#include "game/ui/items/tier_image_data.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/screen/screen_fitting.h"
#include "game/ui/sound/sound_manager.h"
#include "game/ui/views/view_controller.h"
#include "services/platform/web_pages.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {

namespace {

using State = DeckInfo::DeckReadyState;

constexpr char kMenuBundle[] = "main_scene_asset";
constexpr char kDefaultBackground[] = "BGCity";
constexpr char kCollectionScene[] = "CollectionScene";
constexpr char kInventoryScene[] = "InventoryScene";
constexpr float kMusicVolume = 0.45f;
constexpr float kCounterSeconds = 0.5f;
constexpr float kDustSeconds = 1;
constexpr float kTopRightFadeSeconds = 0.5f;
constexpr float kHomeCharacterFadeSeconds = 0.4f;
constexpr float kTopCanvasFadeSeconds = 0.35f;
constexpr int kShopTutorialStep = 5;
constexpr int kPackTutorialStep = 6;
constexpr float kTrainingStartSeconds = 3.5f;
constexpr int kPowerSavingFrameRate = 30;
constexpr int kFrameRate = 60;
// A position in modesData, not a ModeId, since SelectMode takes a position; ApplySeasonReply first
// checks that the list is longer than this.
constexpr int kCasualIndex = 4;
constexpr char kPlayerNamePreference[] = "PlayerName";
constexpr char kPlayAsP2Preference[] = "PlayAsP2";
constexpr Color kGreyedImage{0.3f, 0.3f, 0.3f, 1};
constexpr Color kGreyedLabel{1, 1, 1, 0.4f};

// The start belongs to the season and the end does not: with a start of 100 and an end of 200, it
// runs from 100 to 199 and is over at 200. Without a season record the answer is false.
bool IsSeasonRunning() {
  const std::optional<RankSeasonData>& season = GameSaveManager::instance->rankSeasonData;
  const int64_t now = Common::GetCurrentTimestamp();
  return season && season->startTimestamp <= now && now < season->expireTimestamp;
}

// Plays a state forwards from its start, or backwards from its end.
void PlayDirected(const Ref<Animator>& animator, std::string_view state, float direction) {
  if (!animator) return;
  animator->SetFloat("direction", direction);
  animator->speed = direction;
  animator->Play(state, direction > 0 ? 0 : 1);
}

// The prefs are for the way back, where ReturnToDeckSelection reads "FromAction" and "Mode" from
// them; the data is for the scene being opened, such as the shop's "index".
void LoadSceneFromMenu(const std::string& scene, LoadingMode mode, JsonObject prefs = {},
                       JsonObject data = {}) {
  SceneLoader::instance->LoadScene(scene, {.loadingMode = mode,
                                           .userPrefs = std::move(prefs),
                                           .canBack = true,
                                           .loadSceneData = std::move(data)});
}

}  // namespace

REGISTER_TYPE(MainSceneMgr);

void MainSceneMgr::Describe(Binder& binder) {
  FIELDS(mainCanvasAnim, deckSelectionAnim, topBarAnim, fitFrameAnim, mainCanvas, topLeftCornerImg,
         rankModeImage, casualModeImage, rankOffSprite, rankOnSprite, casualOffSprite, casualOnSprite,
         rankSeasonRemainLabel, battleBtnImage, battleBtnOnSprite, battleBtnOffSprite, shopBtn, giftBoxBtn,
         inventoryBtn, collectionBtn, modeScrollView, bgCanvasRT, topRightBtn, profilePicImg,
         matchSearchingDimImage, matchSearchingAnim, tierImageData, playerNameText, playerTitleText,
         playerLvText, playerExpBar, playerTierImage, playerDivisionImage, playerTierText,
         playerDivisionScoreText, playerCoinText, playerCrystalText, playerDustText, palyerDustBar, topCanvas,
         dialogueCanvas, commonYesNoDialogue, settingMenu, rankInfoButton, championBanner, championBannerName,
         bgmName, bindPanelTemplate, testToggles, playerNameInput, playAsP2Text, camDistScaleWithScreen);
  // A scene may lack these, so code that uses one tests it first, as Start does with the community
  // buttons.
  OPTIONAL_FIELDS(communityPageUrl, communityChatUrl, communityPageButton, communityChatButton, bonusLoginBtn,
                  newIcon, bonusLoginPanelPrefab, inAppRatingPopupPrefab, expRewardBar, topCanvasBlocker,
                  fdPendingIcon, spineAnchorPos, spineCanvas);
  METHOD(GetBonusLoginData);
  METHOD(ShowRankInfo);
  OPTIONAL_FIELDS(shopNewIcon, silverCoinBoxController);
  METHOD(ChangePlayerName);
  METHOD(PlayAsP2OnClick);
  METHOD(ModeOnClick);
  METHOD(PlayOnClick);
  METHOD(BackBtnOnClick);
  METHOD(CollectionOnClick);
  METHOD(InventoryOnClick);
  METHOD(ShopOnClick);
  METHOD(CollectionInDeckSelectionOnClick);
  METHOD(ShopInDeckSelectionOnClick);
  METHOD(ConfirmQuitApplication);
  METHOD(OnFBClicked);
  METHOD(OnDiscordClicked);
  METHOD(OnBindAccountClicked);
  METHOD(BindFacebook);
  METHOD(BindPlatform);
  METHOD(BindApple);
  METHOD(BindSteam);
  METHOD(Logout);
}

// A second manager destroys its node and sets nothing up, so instance keeps pointing at the first
// one.
void MainSceneMgr::Awake() {
  if (instance && instance.get() != this) {
    node().Destroy();
    return;
  }
  instance = this;
  isSceneAssetReady = false;
  // This points at the profile inside GameSaveManager and is no copy, so a balance or deck written
  // through it changes the profile that other screens read.
  playerProfile = &GameSaveManager::instance->playerProfile;
  storyGameLoader = &node().Add<StoryGameLoader>();
  // The loader asks this repeatedly or waits on it, and LoadMenuSceneAsset is what turns it true.
  // A routine on that path that never finishes would hold the menu back.
  SceneLoader::WaitForSceneAssets(this, [this] { return isSceneAssetReady; });
}

// These three events are static and outlive the scene, so the listeners added in Start are taken
// off here by the handles kept from then.
void MainSceneMgr::OnDestroy() {
  Common::onCurrencyGained->Remove(currencyListener_);
  GameSparksManager::OnMultiLoginDetected->Remove(multiLoginListener_);
  GameSparksManager::OnFriendMatchInvited->Remove(friendMatchListener_);
}

void MainSceneMgr::Start() {
  if (rankInfoButton) rankInfoButton->onClick.Add(this, &MainSceneMgr::ShowRankInfo);
  // The flags and the header can be drawn at once, since they need the profile, the season and the
  // config but none of the assets loaded later.
  RankFlagUpdate();
  InitPlayerInfo();
  // The rank's name is written out, not looked up as the header's other texts are.
  Localization::Get().onLanguageChanged.Add(this, [this] { InitPlayerInfo(); });
  RestoreTestToggles();
  ShowChampionBanner();
  if (communityPageButton) communityPageButton->SetActive(!communityPageUrl.empty());
  if (communityChatButton) communityChatButton->SetActive(!communityChatUrl.empty());
  Screen::Get().targetFrameRate =
      Preferences::Get().GetInt("powerSaving") == 1 ? kPowerSavingFrameRate : kFrameRate;
  // This may reopen the picker before the home character has loaded; ShowBannerFace notes the
  // state for LoadSpine to apply.
  ReturnToDeckSelection(SceneLoader::instance->GetUserPrefs());
  currencyListener_ = Common::onCurrencyGained->Add(
      this, [this](ItemType type, int total) { OnCurrencyGained(static_cast<int>(type), total); });
  multiLoginListener_ =
      GameSparksManager::OnMultiLoginDetected->Add(this, &MainSceneMgr::OnMultiLoginDetected);
  friendMatchListener_ =
      GameSparksManager::OnFriendMatchInvited->Add(this, [this] { ShowFriendBadge(true); });
  // RestoreTestToggles has run by now, so a stored nickname and the P2 choice are in place before
  // the connection starts.
  ConnectToRooms();
  StartRoutine(InitSceneCoroutine());
}

// The build decides whether the toggles are visible, while the stored name and P2 choice are
// applied in either case if they exist.
void MainSceneMgr::RestoreTestToggles() {
  testToggles->SetActive(IsDevelopBuild());
  const Preferences& prefs = Preferences::Get();
  if (prefs.Has(kPlayerNamePreference)) {
    playerNameInput->SetText(prefs.GetString(kPlayerNamePreference), false);
    Services::Get().rooms().SetNickName(playerNameInput->text());
  }
  if (prefs.Has(kPlayAsP2Preference) && RoomLauncher::instance) {
    RoomLauncher::instance->isUsingDifUserId = prefs.GetInt(kPlayAsP2Preference) == 1;
    ShowPlayAsP2();
  }
}

void MainSceneMgr::ChangePlayerName(const std::string& value) {
  Preferences::Get().SetString(kPlayerNamePreference, value);
  Services::Get().rooms().SetNickName(value);
}

void MainSceneMgr::PlayAsP2OnClick() {
  if (!RoomLauncher::instance) return;
  // A reference to the launcher's own flag. With a copy, the stored preference would change but
  // the launcher, and the label that reads it again, would not.
  bool& isPlayAsP2 = RoomLauncher::instance->isUsingDifUserId;
  isPlayAsP2 = !isPlayAsP2;
  Preferences::Get().SetInt(kPlayAsP2Preference, isPlayAsP2 ? 1 : 0);
  ShowPlayAsP2();
}

void MainSceneMgr::ShowPlayAsP2() {
  playAsP2Text->SetText(RoomLauncher::instance->isUsingDifUserId ? "Play as P2 : True"
                                                                 : "Play as P2 : False");
}

// Coming back from a screen that the deck picker opened reopens the picker in the same mode.
void MainSceneMgr::ReturnToDeckSelection(JsonView prefs) {
  // A missing "Mode" is read as casual. Prefs from another origin leave the picker closed and the
  // mode as it was.
  if (prefs["FromAction"].String() == "DeckSelection") {
    modeIsOn = true;
    battleMode = static_cast<BattleMode>(prefs["Mode"].Int(static_cast<int>(BattleMode::Casual)));
    // Stays null for a mode that is not named below, and then none of the animations runs.
    const char* frameState = nullptr;
    if (battleMode == BattleMode::Training || battleMode == BattleMode::Story) frameState = kFrameInDisable;
    if (battleMode == BattleMode::Ranking) {
      rankModeImage->sprite = rankOnSprite;
      frameState = kFrameIn;
    }
    if (battleMode == BattleMode::Casual) {
      casualModeImage->sprite = casualOnSprite;
      frameState = kFrameIn;
    }
    if (frameState) {
      FadeMainCanvas(false);
      PlayDirected(deckSelectionAnim, "DeckSelectionIn", 1);
      PlayDirected(topBarAnim, "TopBarFadeOut", 1);
      FadeOutTopRight();
      PlayDirected(fitFrameAnim, frameState, 1);
    }
  }
  BackButtonManager::AddListenerToInstance(this);
}

// Each load is awaited before the next begins. The stories and modes come before
// LoadMenuSceneAsset raises the ready flag, because the daily checks that follow the loading
// screen lead to code that reads both tables.
Routine MainSceneMgr::InitSceneCoroutine() {
  const auto stories = AssetBundleManager::instance->LoadAssetFromBundle<StoryRegionData>(
      StoryRegionData::kFirstAge, kStoryBundle);
  co_await stories;
  allStoryData = stories.asset();
  if (GameSparksManager::instance) RefreshBoundKinds();
  // Added before the ready flag can be raised, so that the end of the loading screen finds the
  // listener in place.
  SceneLoader::instance->OnUnloadLoadingScene.Add(this, [this] { DispatchFirstStep(); });

  const auto picture = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>("UI_menuBG", kMenuBundle);
  co_await picture;
  if (settingMenu) settingMenu->SetAsset(picture.asset());

  const auto modes = AssetBundleManager::instance->LoadAssetFromBundle<ModesData>("ModesData", kMenuBundle);
  co_await modes;
  allModeData = modes.asset();
  modeScrollView->OnCellClicked([this](int index) { SelectMode(index); });
  modeScrollView->UpdateData(BuildModeCells());
  // The carousel opens on its last cell: with five cells it jumps to index 4. With none, the index
  // would be -1, hence the test.
  if (modeScrollView->DataCount() > 0) modeScrollView->JumpTo(modeScrollView->DataCount() - 1);
  co_await StartRoutine(LoadMenuSceneAsset());
}

// Loads one thing after another and raises the flag only after the last. A routine that gives up
// early, as LoadSpine does without a character, ends itself alone, so a missing picture does not
// keep the menu from opening.
Routine MainSceneMgr::LoadMenuSceneAsset() {
  co_await StartRoutine(LoadBG());
  co_await StartRoutine(LoadSpine());
  co_await StartRoutine(LoadBGM());
  co_await StartRoutine(LoadMatchSearch());
  isSceneAssetReady = true;
}

// The default name serves three cases: no theme table, a current theme that the table lacks, and a
// theme whose background name is empty.
std::string MainSceneMgr::MainPageBackgroundName() {
  if (const auto& themes = BundleResourcesManager::instance->battleThemeData) {
    const auto theme = themes->battleThemeAssetDataDic.find(ConfigDataManager::instance->currentBattleTheme);
    if (theme != themes->battleThemeAssetDataDic.end() && !theme->second.mainPageBgTemplate.empty())
      return theme->second.mainPageBgTemplate;
  }
  return kDefaultBackground;
}

Routine MainSceneMgr::LoadBG() {
  const auto load =
      AssetBundleManager::instance->LoadAssetFromBundle<Template>(MainPageBackgroundName(), "bg_asset");
  co_await load;
  if (const Template background = load.asset(); background && bgCanvasRT) {
    Node& made = Instantiate(background, bgCanvasRT);
    // As the first sibling, the background is drawn behind the canvas's other children.
    made.SetAsFirstSibling();
    made.anchoredPosition = Vec3(0);
    made.localScale = Vec3(1);
  }
}

// Sets the profile picture and then builds the home character. The picture comes first because the
// early returns that follow concern the character alone.
Routine MainSceneMgr::LoadSpine() {
  const auto& icons = BundleResourcesManager::instance->profileIconData;
  if (const Sprite icon = icons ? icons->IconOf(playerProfile->currentIconID) : nullptr;
      icon && profilePicImg)
    profilePicImg->sprite = icon;
  if (!spineAnchorPos || !spineCanvas) co_return;
  Vec3 position = spineAnchorPos->position();
  position.z = 0;
  const auto table = AssetBundleManager::instance->LoadAssetFromBundle<MainCharacterData>(
      MainCharacterData::kAssetName, kMenuBundle);
  co_await table;
  if (!table.asset()) co_return;
  const int characterId = playerProfile->currentCharacterID;
  const std::string name = table.asset()->TemplateOf(characterId);
  if (name.empty()) co_return LogWarning("[MainSceneMgr] No home character {}", characterId);
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Template>(name, kMenuBundle);
  co_await load;
  // The canvas is tested a second time, since it may have gone while the bundle was loading.
  if (!load.asset() || !spineCanvas) co_return;
  Node& made = Instantiate(load.asset(), position, spineCanvas->parent());
  // ShowBannerFace fades the character through its CanvasGroup, so a template without one is given
  // one here.
  if (!made.Get<CanvasGroup>()) made.Add<CanvasGroup>();
  spine = made.Get<CanvasGroup>();
  homeCharacterTerm_ = fmt::format("MainScene/HomeCharacter_{}_Name", characterId);
  // The picker may have opened or closed during the load, when there was no character to fade. The
  // state noted then is applied now, in zero seconds, so that the character does not flash up over
  // an open picker.
  ShowBannerFace(isBannerAtRest_, 0);
}

// Cross-fades between the home character, shown while the main page is at rest, and the chosen
// deck's champion. The state is stored before the test of spine, so a call made too early is not
// lost; without a character the champion's banner simply stays.
void MainSceneMgr::ShowBannerFace(bool isHomeCharacter, float seconds) {
  isBannerAtRest_ = isHomeCharacter;
  if (!spine) return;
  spine->FadeTo(isHomeCharacter ? 1.f : 0.f, seconds);
  if (championBanner) championBanner->FadeTo(isHomeCharacter ? 0.f : 1.f, seconds);
  ShowChampionBanner();
}

Routine MainSceneMgr::LoadBGM() {
  // A visit from a screen with the same music, or back to this one, lets the track play on.
  if (bgmName.empty() || SoundManager::instance->IsPlayingBGM(bgmName)) co_return;
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Sound>(bgmName, "audio_bgm");
  co_await load;
  if (const Sound music = load.asset()) SoundManager::instance->PlayBGM(music, kMusicVolume, false);
}

// ---- The header ----

void MainSceneMgr::RankFlagUpdate() {
  // The look is set in both directions, on and off, so this can run again after each season reply
  // and undo an earlier grey.
  const GameConfigData& config = GameConfigData::Get();
  const auto look = [](const Ref<Image>& image, bool isOn) {
    image->color = isOn ? kWhite : kGreyedImage;
    if (const Ref<Text> label = image->node().childCount() > 0 ? image->node().child(0).Get<Text>() : nullptr)
      label->color = isOn ? kWhite : kGreyedLabel;
    if (const Ref<Button> button = image->GetComponent<Button>()) button->SetEnabled(isOn);
  };
  // Ranked needs both the config's leave and a season that is running now, while casual depends on
  // the config alone.
  look(rankModeImage, !config.isDisabledRanking && IsSeasonRunning());
  // The info button asks only for a season record, so it also shows before the season starts.
  if (rankInfoButton)
    rankInfoButton->node().SetActive(!config.isDisabledRanking && GameSaveManager::instance->rankSeasonData);
  look(casualModeImage, !config.isDisabledCasual);
  if (casualModeImage->node().childCount() > 0) {
    if (const Ref<Text> label = casualModeImage->node().child(0).Get<Text>())
      label->SetTerm("MainScene/Casual_Text");
  }
}

// Redraws the whole header from the profile. It may be called at any time after Awake, and is: at
// the start, on a change of language, and when a season reply brings a new score.
void MainSceneMgr::InitPlayerInfo() {
  PlayerProfile& profile = *playerProfile;
  const ConfigDataManager& config = *ConfigDataManager::instance;
  playerNameText->SetText(profile.playerName);
  playerCoinText->SetNumber(profile.playerCoin);
  playerCrystalText->SetNumber(profile.playerCrystal);
  playerTitleText->SetText(profile.GetPlayerTitle());

  // The level is brought up to date before it is read, as the label and the search for the next
  // level below both depend on it.
  profile.UpdatePlayerLv();
  playerLvText->SetNumber(profile.playerLv);
  const auto next = config.expDataDic.find(profile.playerLv + 1);
  const int within = profile.GetPlayerCurrentLevelEXP();
  // At level 4, with 200 needed for level 5 and 50 gained within the level, the bar stands at
  // 0.25. The bar is full when there is no next level, when the need is zero or less, which also
  // avoids a division by zero, and when the gain is negative.
  playerExpBar->SetPrecentage(next == config.expDataDic.end() || next->second.expNeed <= 0 || within < 0
                                  ? 1.f
                                  : static_cast<float>(within) / static_cast<float>(next->second.expNeed));

  ShowDust(*playerDustText, *palyerDustBar, static_cast<float>(profile.GetPlayerDust()), config.dustLimit);
  playerDivisionScoreText->SetNumber(profile.playerRankScore);

  // Refreshed before the tier, division and rank are read for the pictures and the text.
  profile.UpdatePlayerRank();
  if (tierImageData) {
    playerTierImage->sprite = tierImageData->GetTierImage(static_cast<int>(profile.playerTier));
    const Sprite division = tierImageData->GetDivisionImage(profile.playerDivision);
    // A division without a picture switches the image off, so that the sprite of an earlier
    // division does not stay on show.
    playerDivisionImage->SetEnabled(static_cast<bool>(division));
    if (division) playerDivisionImage->sprite = division;
  }
  if (playerTierText) playerTierText->SetText(config.GetRankText(profile.playerRank));
}

void MainSceneMgr::SetPlayerAlias(const std::string& alias) { playerTitleText->SetText(alias); }

void MainSceneMgr::ShowRankInfo() {
  const std::optional<RankSeasonData>& season = GameSaveManager::instance->rankSeasonData;
  if (season && !season->url.empty() && ViewController::instance)
    ViewController::ShowPopupView(ViewIdentifier::Announcement_View, season->url);
}

void MainSceneMgr::Update() {
  // Runs ahead of the early return, since the season's turn must be noticed even when the label is
  // absent or has finished counting.
  WatchSeasonTurn();
  if (!rankSeasonRemainLabel || seasonLabelSpent_) return;
  UpdateSeasonLabel();
}

// The ranked cell counts down to the season's start or end, but it sleeps while the deck picker hides the
// carousel, which is when a ranked search runs: the manager, awake while the scene is open, watches the same
// moment.
void MainSceneMgr::WatchSeasonTurn() {
  // Reads the time stored in the cell and not the season itself, so the moment watched is the one
  // the carousel was built with. A time of 0 means that there is nothing to wait for.
  const std::vector<ModeScrollCellDto>& cells = modeScrollView->data();
  const auto ranked = std::ranges::find(cells, static_cast<int>(ModeId::Ranked), &ModeScrollCellDto::id);
  if (ranked != cells.end() && ranked->time > 0 && Common::GetCurrentTimestamp() >= ranked->time)
    OnSeasonTurn(ranked->time);
}

// Both the ranked cell's callback and WatchSeasonTurn come here, the latter on each frame until
// the reply rebuilds the cells. The guard lets one request through for each moment: after 500 has
// been asked for, a second 500 is dropped and a later 900 passes.
void MainSceneMgr::OnSeasonTurn(int64_t turn) {
  if (turn <= seasonTurnAsked_) return;
  seasonTurnAsked_ = turn;
  GetRankSeasonData();
}

// Counts to the start of a season that has yet to open, else to its end. With a start of 100 and
// an end of 200, it counts to 100 at time 50 and to 200 at time 150.
void MainSceneMgr::UpdateSeasonLabel() {
  const std::optional<RankSeasonData>& season = GameSaveManager::instance->rankSeasonData;
  // With the picker closed the label is only emptied and not marked as spent, so the countdown
  // goes on when the picker opens.
  if (!season || !modeIsOn) {
    rankSeasonRemainLabel->SetText("");
    return;
  }
  const int64_t now = Common::GetCurrentTimestamp();
  const int64_t target = now < season->startTimestamp ? season->startTimestamp : season->expireTimestamp;
  if (target <= 0 || now >= target) {
    rankSeasonRemainLabel->SetText("");
    rankSeasonRemainLabel->SetEnabled(false);
    // Update skips the label from here on, until ApplySeasonReply clears the mark and enables the
    // label again.
    seasonLabelSpent_ = true;
    return;
  }
  // Once in each second of the clock, as the season's track counts down to the same end.
  if (std::exchange(shownSecond_, now) == now) return;
  rankSeasonRemainLabel->SetText(Common::GetAfterRemainTimeText(target, true));
}

// ---- Balances ----

void MainSceneMgr::OnCurrencyGained(int type, int total) {
  // The total is the new balance and not the amount gained; the functions below compare it with
  // the balance in the profile.
  switch (static_cast<ItemType>(type)) {
    case ItemType::Diamond: return UpdateDiamond(total, true);
    case ItemType::Gold: return UpdateCoin(total, true);
    case ItemType::Dust: return UpdateDust(total, true);
    case ItemType::SilverCoin: return UpdateSilverCoin(total);
    default: return;
  }
}

void MainSceneMgr::UpdateDiamond(int count, bool animate) {
  if (count == playerProfile->playerCrystal) return;
  // The old balance is where the count starts, so the profile is written only after this call. In
  // the other order both numbers would be the same and nothing would be seen to move.
  NumberTextAnimation(playerCrystalText, playerProfile->playerCrystal, count, animate);
  playerProfile->playerCrystal = count;
}

void MainSceneMgr::UpdateCoin(int count, bool animate) {
  if (count == playerProfile->playerCoin) return;
  NumberTextAnimation(playerCoinText, playerProfile->playerCoin, count, animate);
  playerProfile->playerCoin = count;
}

// The second parameter has no name because dust always counts up or down over time, whatever the
// caller passes.
void MainSceneMgr::UpdateDust(int count, bool) {
  const int current = playerProfile->GetPlayerDust();
  if (count == current) return;
  // With a limit of 1000 and 900 held, a total of 1200 counts to 1000 and stores 1000. The cut
  // comes before both uses, so the label and the profile agree.
  count = std::min(count, ConfigDataManager::instance->dustLimit);
  StartRoutine(ChangeDustValue(current, count, kDustSeconds));
  playerProfile->SetPlayerDust(count);
}

// The header has no label for this balance. The profile is updated even when there is no box to
// show it.
void MainSceneMgr::UpdateSilverCoin(int count) {
  if (count == playerProfile->playerSilverCoin) return;
  if (silverCoinBoxController) silverCoinBoxController->UpdateCoin(count);
  playerProfile->playerSilverCoin = count;
}

void MainSceneMgr::NumberTextAnimation(Ref<Text> label, int fromNumber, int toNumber, bool animate) {
  ShowBalance(label, fromNumber, toNumber, animate, kCounterSeconds);
}

Routine MainSceneMgr::ChangeDustValue(int initNum, int desNum, float animationTime) {
  return CountDust(playerDustText, palyerDustBar, initNum, desNum, ConfigDataManager::instance->dustLimit,
                   animationTime);
}

// ---- Fades ----

void MainSceneMgr::FadeMainCanvas(bool isFadeIn) {
  // One state serves both ways: fading out plays it from 0 at speed 1, fading in from its end at
  // speed -1.
  if (mainCanvasAnim) mainCanvasAnim->Play("MainCanvasOut", isFadeIn ? 1 : 0);
  if (mainCanvasAnim) mainCanvasAnim->speed = isFadeIn ? -1 : 1;
  // Input changes at once and not at the end of the fade, so a canvas that is fading out takes no
  // more presses.
  if (mainCanvas) mainCanvas->SetTakesInput(isFadeIn);
  ShowBannerFace(isFadeIn, kHomeCharacterFadeSeconds);
}

// Input stops before the fade starts; FadeInTopRight gives it back only when its fade has
// finished, so half-visible buttons do not react.
void MainSceneMgr::FadeOutTopRight() {
  topRightBtn->SetTakesInput(false);
  topRightBtn->FadeTo(0, kTopRightFadeSeconds);
}

void MainSceneMgr::FadeInTopRight() {
  topRightBtn->FadeTo(1, kTopRightFadeSeconds).OnComplete(this, [this] { topRightBtn->SetTakesInput(true); });
}

// Ends a stopped search for the menu. The state returns to 0 and the gate is cleared when the
// header is fully visible, which is when play can start a new search.
void MainSceneMgr::TopCanvasFadeIn() {
  topCanvas->FadeTo(1, kTopRightFadeSeconds).OnComplete(this, [this] {
    topCanvas->SetTakesInput(true);
    matchingState = 0;
    isOpenedGate = false;
  });
}

// ---- The season ----

void MainSceneMgr::GetRankSeasonData() {
  // Matched by the UnblockInput in ApplySeasonReply. That function therefore has to reach it on
  // failure as well as on success, and must not return early.
  Common::BlockInput();
  GameSparksManager::instance->GetRankSeasonData(
      {this, [this](bool success, JsonView data) { ApplySeasonReply(success, data); }});
}

void MainSceneMgr::ApplySeasonReply(bool success, JsonView data) {
  // A reference, so the assignments below replace the season held by GameSaveManager, which the
  // cells, flags and label read afterwards.
  std::optional<RankSeasonData>& season = GameSaveManager::instance->rankSeasonData;
  if (!success) {
    // A failed request drops the season known so far, and ranked is then closed until a later
    // reply brings one.
    season.reset();
  } else {
    const JsonView record = data["rankSeasonData"];
    // A successful reply without a record clears the season too, which is how the menu learns that
    // none is open.
    season = record ? std::optional(RankSeasonData::FromJson(record)) : std::nullopt;
    if (const auto score = data["rankScore"].AsInt()) {
      playerProfile->SetRankScore(*score, true);
      InitPlayerInfo();
    }
    // A player with a match at hand gets no notice, as it would open over the search's last
    // moments.
    if (!isMatched()) {
      const bool hasScore = data.Has("rankScore");
      const auto showStart = [] {
        PopupManager::instance->ShowNotice(Translate("MainScene/RankSeasonStart_Text"), {},
                                           Translate("MainScene/Notice_Text"));
      };
      // When a reply brings both an end and a new score, the start notice is handed to the end
      // notice as its action, so the two do not open together. A score alone shows the start
      // notice; neither shows nothing.
      if (data.Has("seasonEnd")) {
        PopupManager::instance->ShowNotice(Translate("MainScene/RankSeasonEnd_Text"),
                                           hasScore ? Action(showStart) : Action(),
                                           Translate("MainScene/Notice_Text"));
      } else if (hasScore) {
        showStart();
      }
    }
  }

  // Follows the assignment of the season above, because the ranked cell takes its state and its
  // countdown from it.
  modeScrollView->UpdateData(BuildModeCells());
  if (rankInfoButton) rankInfoButton->node().SetActive(static_cast<bool>(season));
  // A ranked search does not outlive a change of season: it is called off. The picker stays on ranked while a
  // season is open, for the player's next press; without one, casual is chosen again.
  if (battleMode == BattleMode::Ranking) {
    // CancelRunningSearch tests for itself whether a search is running, so an open gate without
    // one does no harm here.
    if (isOpenedGate) CancelRunningSearch();
    if (modeIsOn && !IsSeasonRunning() && allModeData && std::ssize(allModeData->modesData) > kCasualIndex)
      SelectMode(kCasualIndex);
  }
  // The countdown starts again, to the new season's start or end.
  seasonLabelSpent_ = false;
  // No clock second equals -1, so the next update writes the label even if the second has not
  // changed since the last text.
  shownSecond_ = -1;
  if (rankSeasonRemainLabel) rankSeasonRemainLabel->SetEnabled(true);
  RankFlagUpdate();
  SetEnabled(true);
  Common::UnblockInput();
  if (expRewardBar) {
    expRewardBar->AskAgainIfOver();
    expRewardBar->AddExpAfterBattle();
  }
  // The cells are built again when the records come, as a countdown may have rebuilt them meanwhile.
  StoryManager::instance->GetStoryRecord(WhileAlive(this, [this] {
    CheckStoryhasNewIcon(BuildModeCells());
    // The mark is read and cleared in one step. A reply that follows RefreshSeasonThenBadge goes
    // on to the badge, while one caused by a season's turn or a press on play does not repeat
    // those requests.
    if (std::exchange(isBadgeAfterSeason_, false)) InitNewIcon();
  }));
}

// Sets the mark on the story cell of its own copy and passes the whole list to the carousel. The
// list is passed on even if it has no story cell.
void MainSceneMgr::CheckStoryhasNewIcon(std::vector<ModeScrollCellDto> cells) {
  const auto hasUnplayedStage = [this] {
    // Until the story table has loaded there is nothing to compare, and the cell carries no mark.
    if (!allStoryData) return false;
    const StoryManager& story = *StoryManager::instance;
    for (const auto& [region, stageLists] : allStoryData->storyRegionsData) {
      for (const std::shared_ptr<StoryStageData>& stages : stageLists) {
        if (!stages) continue;
        for (const StageData& stage : stages->stagesData) {
          // One stage with a playable level not yet played is enough, and the search ends there. A
          // stage in preparation does not count, however little of it has been played.
          if (!stage.inPreparation && !story.IsPlayedEveryPlayableLevelStory(stage.id, stage.levels))
            return true;
        }
      }
    }
    return false;
  };
  const auto storyCell = std::ranges::find(cells, static_cast<int>(ModeId::Story), &ModeScrollCellDto::id);
  if (storyCell != cells.end()) storyCell->isNew = hasUnplayedStage();
  modeScrollView->UpdateData(std::move(cells));
}

// Builds the cells from the mode table, the config and the season as they are now, and gives an
// empty list before the table has loaded. The story's isNew mark is not set here, so a list that
// goes straight to the carousel shows none until CheckStoryhasNewIcon has run.
std::vector<ModeScrollCellDto> MainSceneMgr::BuildModeCells() const {
  std::vector<ModeScrollCellDto> cells;
  if (!allModeData) return cells;
  const GameConfigData& config = GameConfigData::Get();
  const std::optional<RankSeasonData>& season = GameSaveManager::instance->rankSeasonData;
  const int64_t now = Common::GetCurrentTimestamp();
  for (const ModeData& mode : allModeData->modesData) {
    ModeScrollCellDto cell{.id = mode.id,
                           .img = allModeData->GetModeSprite(&mode),
                           .onImg = allModeData->AtlasSprite(allModeData->btnOnSpriteName),
                           .disableImg = allModeData->AtlasSprite(allModeData->disableSpriteName),
                           .name = mode.name,
                           .enable = mode.enable};
    if (mode.id == static_cast<int>(ModeId::Ranked)) {
      // Replaces the value from the table: ranked is open by config and season alone.
      cell.enable = !config.isDisabledRanking && IsSeasonRunning();
      if (season) {
        // With a season from 100 to 200, the cell counts to 100 at time 50, to 200 at time 150,
        // and gets 0 at time 250, which stops both the countdown and WatchSeasonTurn.
        cell.time = now < season->startTimestamp    ? season->startTimestamp
                    : now < season->expireTimestamp ? season->expireTimestamp
                                                    : 0;
        // The carousel keeps this callback, so it holds a Ref and tests it before use. The turn is
        // copied at build time, and OnSeasonTurn can tell by it whether that moment has been dealt
        // with.
        cell.timesUpCallback = [self = Ref<MainSceneMgr>(const_cast<MainSceneMgr*>(this)), turn = cell.time] {
          if (self) self->OnSeasonTurn(turn);
        };
      }
    }
    cells.push_back(std::move(cell));
  }
  if (config.isDisabledCasual) {
    const auto casual = std::ranges::find(cells, static_cast<int>(ModeId::Casual), &ModeScrollCellDto::id);
    if (casual != cells.end()) cells.erase(casual);
  }
  return cells;
}

// ---- Modes ----

void MainSceneMgr::SelectMode(int index) {
  if (modeScrollView->DataCount() == 0 || !allModeData) return;
  SoundManager::instance->PlaySFX("press");
  if (index < 0 || index >= std::ssize(allModeData->modesData)) return;
  // Tutorial and story leave the menu at once, while training, ranked and casual go on to the deck
  // picker.
  switch (static_cast<ModeId>(allModeData->modesData[index].id)) {
    case ModeId::Tutorial: return BeginTutorialGame();
    case ModeId::Training: return SelectTrainingMode();
    case ModeId::Story: return LoadSceneFromMenu(kStoryScene, LoadingMode::Charging);
    case ModeId::Ranked: return ModeOnClick(true);
    case ModeId::Casual: return ModeOnClick(false);
  }
}

// With the picker closed, this opens it for the mode. With it open, only the mode and the two
// sprites change, and a press on the mode already chosen does nothing.
void MainSceneMgr::ModeOnClick(bool isRankedMode) {
  SoundManager::instance->PlaySFX("press");
  if (modeIsOn) {
    if (battleMode == BattleMode::Ranking) {
      if (isRankedMode) return;
      casualModeImage->sprite = casualOnSprite;
      rankModeImage->sprite = rankOffSprite;
      battleMode = BattleMode::Casual;
    } else {
      if (!isRankedMode) return;
      rankModeImage->sprite = rankOnSprite;
      casualModeImage->sprite = casualOffSprite;
      battleMode = BattleMode::Ranking;
    }
    return;
  }
  OpenDeckSelectionAnim();
  (isRankedMode ? rankModeImage : casualModeImage)->sprite = isRankedMode ? rankOnSprite : casualOnSprite;
  battleMode = isRankedMode ? BattleMode::Ranking : BattleMode::Casual;
  modeIsOn = true;
}

// Charged and reported like the tutorial that the first visit offers, so that its end moves the state on.
void MainSceneMgr::BeginTutorialGame() { TutorialStepManager::StartTutorialMatch("Tutorial1"); }

// The tutorial's next step, when one is pending; else the daily checks.
void MainSceneMgr::DispatchFirstStep() {
  const auto showShopStep = [this] { ShowTutorialStep(5, nullptr); };
  const auto showGiftBoxStep = [this] { ShowTutorialStep(3, nullptr); };
  // The callbacks are wrapped so that they do nothing once this manager has gone, since the
  // tutorial may call them later than this function returns.
  TutorialStepManager::instance->DispatchOnMainMenu(
      {.dialogueCanvas = dialogueCanvas,
       .runDailyChecks = WhileAlive(this, [this] { RunDailyChecks(); }),
       .showGiftBoxStep = WhileAlive(this, showGiftBoxStep),
       .showShopStep = WhileAlive(this, showShopStep)});
}

void MainSceneMgr::SelectTrainingMode() {
  // Training does not take over a picker that is open for another mode; that one has to be closed
  // first.
  if (modeIsOn) return;
  OpenDeckSelectionForTrainingAnim();
  battleMode = BattleMode::Training;
  modeIsOn = true;
}

// ---- The deck picker ----

void MainSceneMgr::MoveDeckSelection(bool isOpen, const char* frameState) {
  // Closing plays the same states as opening, backwards from their end, so a caller must pass the
  // same frame state for both.
  const float direction = isOpen ? 1 : -1;
  // FadeMainCanvas sets the animator's state and speed but not this parameter, so it is set here
  // beforehand.
  if (mainCanvasAnim) mainCanvasAnim->SetFloat("direction", direction);
  FadeMainCanvas(!isOpen);
  PlayDirected(deckSelectionAnim, "DeckSelectionIn", direction);
  isOpen ? FadeOutTopRight() : FadeInTopRight();
  PlayDirected(topBarAnim, "TopBarFadeOut", direction);
  PlayDirected(fitFrameAnim, frameState, direction);
  if (isOpen) {
    BackButtonManager::AddListenerToInstance(this);
  } else {
    BackButtonManager::RemoveListenerToInstance(this);
  }
}

// Like MoveDeckSelection, but the deck picker is left where it is and the top left corner is
// hidden while the submenu is open.
void MainSceneMgr::MoveForSubmenu(bool isOpen, const char* topBarState) {
  const float direction = isOpen ? 1 : -1;
  if (mainCanvasAnim) mainCanvasAnim->SetFloat("direction", direction);
  FadeMainCanvas(!isOpen);
  PlayDirected(topBarAnim, topBarState, direction);
  if (topLeftCornerImg) topLeftCornerImg->SetActive(!isOpen);
  isOpen ? FadeOutTopRight() : FadeInTopRight();
  PlayDirected(fitFrameAnim, "FadeOutModeCanvas", direction);
}

// The deck must not be null, as its id is read at once. It is read through selectedDeckInfo
// because the parameter has been moved from by then.
void MainSceneMgr::SetSelectedDeckInfo(DeckInfoPtr deck) {
  selectedDeckInfo = std::move(deck);
  playerProfile->SetCurrentChoosingDeckID(selectedDeckInfo->deckId);
  ShowChampionBanner();
}

// The chosen deck's champion; before the picker has opened, that of the deck that it will choose.
void MainSceneMgr::ShowChampionBanner() {
  if (!championBanner) return;
  DeckInfoPtr deck = selectedDeckInfo;
  if (!deck) {
    const std::vector<DeckInfoPtr> decks = GameSaveManager::instance->GetDeckInfoList();
    // A stored id that matches none of the decks falls back to the first deck; with no decks at
    // all, deck stays null and the banner is hidden below.
    const auto current = std::ranges::find(decks, playerProfile->currentChoosingDeckID,
                                           [](const DeckInfoPtr& each) { return each->deckId; });
    deck = current != decks.end() ? *current : decks.empty() ? nullptr : decks.front();
  }
  const ChampionDataPtr champion =
      deck ? ChampDataManager::instance->GetChampionDataById(deck->champId) : nullptr;
  championBanner->node().SetActive(static_cast<bool>(champion));
  if (champion) championBanner->sprite = champion->portrait;
  if (!championBannerName) return;
  // At rest the name belongs to the home character. The return comes after the portrait is set, so
  // the banner already has the right picture when it fades in.
  if (spine && isBannerAtRest_) return championBannerName->SetTerm(homeCharacterTerm_);
  if (champion) championBannerName->SetTerm(champion->TermOf("ShortName"));
}

// Decks are built in the collection.
void MainSceneMgr::ConfirmEmptyDeckCellClick() {
  // This dialogue is shared with ConfirmQuitApplication, so each use sets the header, the text,
  // the close button and the action; whatever is left out would remain from the other use.
  commonYesNoDialogue->SetHeader("");
  commonYesNoDialogue->SetContent(Translate("MainScene/ConfirmEmptyDeckClicked_text"));
  commonYesNoDialogue->closeButton->SetActive(true);
  commonYesNoDialogue->SetYesButtonAction([this] {
    commonYesNoDialogue->CloseMenu();
    CollectionInDeckSelectionOnClick();
  });
  commonYesNoDialogue->OpenMenu();
}

void MainSceneMgr::CollectionInDeckSelectionOnClick() {
  SoundManager::instance->PlaySFX("shopBtn");
  // ReturnToDeckSelection compares "FromAction" with this same word and turns "Mode" back into a
  // BattleMode, so both must change together. The shop below passes the same pair.
  LoadSceneFromMenu(kCollectionScene, LoadingMode::Charging,
                    {{"FromAction", "DeckSelection"}, {"Mode", static_cast<int>(battleMode)}});
}

void MainSceneMgr::ShopInDeckSelectionOnClick() {
  SoundManager::instance->PlaySFX("shopBtn");
  LoadSceneFromMenu(kShopScene, LoadingMode::Short,
                    {{"FromAction", "DeckSelection"}, {"Mode", static_cast<int>(battleMode)}});
}

// ---- Starting a match ----

void MainSceneMgr::PlayOnClick() {
  // The gate is set when a start begins and cleared when the header is back, so a second press in
  // between cannot start another search.
  if (isOpenedGate) return;
  if (battleMode == BattleMode::Ranking) {
    const std::optional<RankSeasonData>& season = GameSaveManager::instance->rankSeasonData;
    // With no season, or one that has expired, the press fetches the season and starts nothing.
    // After the reply the player has to press again.
    if (!season || season->expireTimestamp < Common::GetCurrentTimestamp()) return GetRankSeasonData();
  }
  PlayAction();
}

void MainSceneMgr::ShowMessage(const std::string& text, bool showClose) {
  PopupManager::instance->CreateConfirmPopup(dialogueCanvas, text, false, {}, showClose, true)->OpenMenu();
}

void MainSceneMgr::PlayAction() {
  if (!selectedDeckInfo) return ShowMessage(Translate("MainScene/StartMatch_NoDeck_text"));
  // The develop option skips the check of the deck's state, but a deck must still be chosen.
  if (!App::Get().options().develop) {
    const State state = selectedDeckInfo->IsDeckReadyToPlay();
    if (state != State::Ready) return ShowMessage(selectedDeckInfo->ReadyStateMessage(state));
  }
  StartMatching();
  isOpenedGate = true;
}

// A friend match does not ask after the season.
void MainSceneMgr::FriendPlayOnClick(int creatorID, int joinerID) {
  if (isOpenedGate) return;
  if (!selectedDeckInfo) return ShowMessage(Translate("MainScene/StartMatch_NoDeck_text"));
  if (!App::Get().options().develop) {
    const State state = selectedDeckInfo->IsDeckReadyToPlay();
    if (state != State::Ready) return ShowMessage(selectedDeckInfo->ReadyStateMessage(state));
  }
  // The ids and the mode are set before StartMatching, because SearchMatch reads them during that
  // call and passes ids on for the friend mode alone.
  SetFriendBattlePlayerID(creatorID, joinerID);
  battleMode = BattleMode::FriendMatch;
  StartMatching();
  isOpenedGate = true;
}

// matchingState is 1 while the header fades out and 2 once it has gone. While it is not 0, the
// back key can call off a search but does not close the picker.
void MainSceneMgr::StartMatching() {
  matchingState = 1;
  topCanvas->SetTakesInput(false);
  topCanvas->FadeTo(0, kTopCanvasFadeSeconds).OnComplete(this, [this] { matchingState = 2; });
  SoundManager::instance->PlaySFX("startMatch");
  if (battleBtnImage && battleBtnOnSprite) battleBtnImage->sprite = battleBtnOnSprite;
  if (matchSearchingDimImage) matchSearchingDimImage->raycastTarget = true;

  // Casual switched off by the config turns into training against the computer. This comes before
  // the test below, which would otherwise send the start on to an online search.
  if (battleMode == BattleMode::Casual && GameConfigData::Get().isDisabledCasual)
    battleMode = BattleMode::Training;
  if (battleMode == BattleMode::Training || battleMode == BattleMode::Story) {
    if (matchSearchingAnim) matchSearchingAnim->Play("matchSearchStartNoCancel");
    // Training waits 3.5 seconds after the animation begins before it loads the match.
    if (battleMode == BattleMode::Training) After(kTrainingStartSeconds, [this] { StartTrainingMode(); });
    return;
  }
  SearchMatch();
}

// The debug opponent needs both the develop option and its data; in other cases the training
// opponent is loaded.
void MainSceneMgr::StartTrainingMode() {
  if (App::Get().options().develop && debugTrainingData) {
    storyGameLoader->LoadSinglePlayGame(debugTrainingData, *selectedDeckInfo);
  } else {
    storyGameLoader->LoadTrainingBotMatch(*selectedDeckInfo);
  }
}

// ---- Back and away ----

void MainSceneMgr::BackBtnOnClick() {
  SoundManager::instance->PlaySFX("cornerBtn");
  // A running search takes the press for itself and the picker stays open; another press is needed
  // to close it.
  if (CancelRunningSearch()) return;
  // A training start cannot be called off.
  if (matchSearchingDimImage && matchSearchingDimImage->color.a == 1.f) return;
  if (!modeIsOn) return;
  // Has to run before battleMode is reset below, as the mode decides which closing animation fits
  // the way the picker was opened.
  battleMode == BattleMode::Training ? CloseDeckSelectionForTrainingAnim() : CloseDeckSelectionAnim();
  rankModeImage->sprite = rankOffSprite;
  casualModeImage->sprite = casualOffSprite;
  modeIsOn = false;
  battleMode = BattleMode::Casual;
}

void MainSceneMgr::OnBackButtonClick() {
  // Once an opponent has been found, the back key does nothing.
  if (isMatched()) return;
  if (matchingState == 0) return BackBtnOnClick();
  // A search that is winding down, or a training start, goes on.
  CancelRunningSearch();
}

// The back control and the back key call a search off as its cancel button does.
bool MainSceneMgr::CancelRunningSearch() {
  // The result tells the caller whether the press was used up, so that BackBtnOnClick does not
  // also close the picker.
  if (!MatchSearch::instance || !MatchSearch::instance->isSearching()) return false;
  // The header and the play button are not restored here but in OnSearchWoundDown, when the search
  // reports that it has ended.
  MatchSearch::instance->CancelOnClick();
  return true;
}

void MainSceneMgr::CollectionOnClick() {
  SoundManager::instance->PlaySFX("shopBtn");
  LoadSceneFromMenu(kCollectionScene, LoadingMode::Charging);
}

void MainSceneMgr::InventoryOnClick() {
  SoundManager::instance->PlaySFX("shopBtn");
  LoadSceneFromMenu(kInventoryScene, LoadingMode::Charging);
}

// On the tutorial's shop step the shop opens at its first pack, which the gifted ticket opens.
void MainSceneMgr::ShopOnClick() {
  SoundManager::instance->PlaySFX("shopBtn");
  if (playerProfile->tutorialState != kShopTutorialStep)
    return LoadSceneFromMenu(kShopScene, LoadingMode::Short);
  LoadSceneFromMenu(kShopScene, LoadingMode::Short, {}, {{"index", 0}});
  // Moves the tutorial on from step 5 to step 6, so the next visit to the shop from here opens it
  // in the ordinary way.
  TutorialStepManager::instance->LocalSaveTutorialState(kPackTutorialStep);
  // Lowers the blocker that ShowTutorialStep raised over the header for the shop step.
  ShowTopCanvasBlocker(false);
}

void MainSceneMgr::OnFBClicked() {
  // An address that the scene leaves empty opens nothing; Start hides the button in that case as
  // well.
  if (!communityPageUrl.empty()) Services::Get().web.OpenInBrowser(communityPageUrl);
}

void MainSceneMgr::OnDiscordClicked() {
  if (!communityChatUrl.empty()) Services::Get().web.OpenInBrowser(communityChatUrl);
}

void MainSceneMgr::ConfirmQuitApplication() {
  commonYesNoDialogue->SetHeader(Translate("MainScene/QuitApp_Head"));
  commonYesNoDialogue->SetContent(Translate("MainScene/QuitApp_msg"));
  commonYesNoDialogue->closeButton->SetActive(true);
  commonYesNoDialogue->SetYesButtonAction([this] { QuitOnClick(); });
  commonYesNoDialogue->OpenMenu();
}

void MainSceneMgr::QuitOnClick() {
  SoundManager::instance->PlaySFX("press");
  App::Get().Quit();
}

}  // namespace gemward
