/*
 * Runs the shop scene: it loads the art, fetches the pack list, switches between the pack, bundle
 * and shop pages and keeps the currency counters in step with the profile. The pack list is
 * requested once the banners are loaded, and again after each successful draw or claimed reward,
 * since purchase counts and claimed milestones come with it. A draw's reply passes through
 * OnGetGachaResult, which settles the balance, to ContinueDraw, which adds the cards and plays the
 * results. Counters animate from the profile's old value, so the animation is started before the
 * profile is written.
 */
#include "game/menus/shop/shop_manager.h"

#include <algorithm>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/data/util/text.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/menus/shop/bundle_shop_view.h"
#include "game/menus/shop/card_reward_popup.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/pack_canvas.h"
#include "game/menus/shop/shop_view.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/animation/balance_counters.h"
#include "game/ui/animation/noise_bar_scaler.h"
#include "game/ui/popups/pop_up_menu.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kCounterSeconds = 0.5f;
constexpr float kDustSeconds = 1;
// A draw made in the first of these states has the second saved before its results are shown.
constexpr int kPackTutorialState = 7;
constexpr int kResultTutorialState = 8;

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }
int DustLimit() { return ConfigDataManager::instance->dustLimit; }

void ShowDrawFailure() { PopupManager::instance->ShowNotice(Translate("Shop/PurchaseFail_text")); }

}  // namespace

REGISTER_TYPE(ShopManager);

void ShopManager::Describe(Binder& binder) {
  FIELDS(popupCanvas, topcanvas, backBtn, crystalNotEnoughPopup, packNewIcon, bundleShopBtn, bundleShopView,
         shopView, packCanvasView);
  FIELDS(fadeImage_, fadeSpeed_, blockingImage_, packCanvas_, bgImage_, getCardRewardPopupPrefab_, coinText_,
         crystalText_, playerDustText_, silverCoinText_, palyerDustBar_);
  METHOD(PackButtonOnClick);
  METHOD(BundleButtonOnClick);
  METHOD(BackButtonOnClick);
  METHOD(ShopTabOnClick);
}

void ShopManager::Awake() {
  // A second manager removes its own node and leaves the first as the instance.
  if (instance && instance.get() != this) return node().Destroy();
  instance = this;
  // The scene's wait polls this flag, which LoadAsset sets after the banners, without waiting for
  // the pack list.
  SceneLoader::WaitForSceneAssets(this, [this] { return isSceneAssetReady; });
}

void ShopManager::Start() {
  // Known before any list arrives, so that the daily shop does not cover the pack that the scene opens on.
  const JsonView sceneData = SceneLoader::instance->GetLoadSceneData();
  packCanvasView->wasOpenedOnPack = sceneData.Has("index") || sceneData.Has("ticketIndex");
  // Sent to buy crystals, as when they do not pay for a refill of stamina.
  if (SceneLoader::instance->GetUserPrefs()["Target"].String() == "Crystal")
    shopView->wantedItem = ItemType::Diamond;
  StartRoutine(LoadAsset());
  shopView->Setup();
  const PlayerProfile& profile = Profile();
  coinText_->SetNumber(profile.playerCoin);
  crystalText_->SetNumber(profile.playerCrystal);
  ShowDust(*playerDustText_, *palyerDustBar_, static_cast<float>(profile.GetPlayerDust()), DustLimit());
  silverCoinText_->SetNumber(profile.playerSilverCoin);
  // The scene starts on the packs, so the pack tab only sounds until another page has been shown.
  currentCanvas_ = packCanvas_;
}

void ShopManager::OnEnable() {
  // When the assets are not ready yet, LoadAsset makes the first request itself. If they are, the
  // request is made here, and the flag keeps LoadAsset from sending another.
  if (isSceneAssetReady) {
    isFirstRetreiveCalled_ = true;
    RetreiveData();
  }
  GameSparksManager::OnMultiLoginDetected->Add(this, [] {
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::MultiLogin);
  });
}

// Pairs with the Add in OnEnable; without it, each time the scene is enabled again would leave one
// more handler.
void ShopManager::OnDisable() { GameSparksManager::OnMultiLoginDetected->RemoveOwner(this); }

Routine ShopManager::LoadAsset() {
  const auto background =
      AssetBundleManager::instance->LoadAssetFromBundle<Sprite>("UI_BG_map", "loading_scene");
  co_await background;
  // If the background did not load, the image keeps its sprite and its state.
  if (const Sprite sprite = background.asset()) {
    bgImage_->sprite = sprite;
    bgImage_->SetEnabled(true);
  }
  // The pack banners live in their own bundle, which must be loaded before a banner is looked up.
  const auto banners =
      AssetBundleManager::instance->LoadAssetFromBundle<Sprite>("banner_classic", "shopbanner");
  co_await banners;
  isSceneAssetReady = true;
  if (!isFirstRetreiveCalled_) RetreiveData();
  bundleShopView->Setup();
}

// Both result flags are reset first, so that CheckIsAllDataGet judges this request and not the
// last one.
void ShopManager::RetreiveData() {
  getCardPackSuccess = false;
  getCardPackFailed = false;
  GameSparksManager::instance->GetCardPackDetails(
      {this, [this](bool success, JsonView data) { OnGetCardPackDetailsFinished(success, data); }});
  PopupManager::instance->ShowLoading();
}

void ShopManager::CheckIsAllDataGet() {
  // Either outcome ends the loading display; it stays while neither flag is set.
  if (!getCardPackSuccess && !getCardPackFailed) return;
  PopupManager::instance->DismissLoading();
}

void ShopManager::OnGetCardPackDetailsFinished(bool success, JsonView data) {
  // A failed request hides the pack page's content, and the next successful one brings it back.
  packCanvasView->container->SetActive(success);
  if (success) {
    LogDebug("OnGetCardPackDetailsFinished {}", ToText(data.json()));
    std::vector<PackDataPtr> mainPools;
    std::map<int, PackDataPtr> byPackId;
    // The packs are keyed pack0, pack1 and so on, and reading stops at the first gap: with pack0,
    // pack1 and pack3, the last is not read.
    for (int index = 0; data.Has(fmt::format("pack{}", index)); ++index) {
      auto pack = std::make_shared<PackData>(PackData::FromJson(data[fmt::format("pack{}", index)]));
      // The first pack with a given packId becomes the main pool and later ones join its
      // subPoolList. Pack ids 5, 7, 5 give two main pools, with the third pack under the first.
      // Both containers share the same object, so a sub pool added through the map is also seen
      // through mainPools.
      if (byPackId.contains(pack->packId)) {
        byPackId.at(pack->packId)->subPoolList.push_back(std::move(pack));
        continue;
      }
      byPackId.emplace(pack->packId, pack);
      mainPools.push_back(std::move(pack));
    }
    GachaManager::ReadDailyDiscount(data);

    const std::string stored = Preferences::Get().GetString("packList");
    const std::vector<std::string> seen = stored.empty() ? std::vector<std::string>() : Split(stored, ',');
    std::vector<std::string> ids;
    ids.reserve(mainPools.size());
    for (const PackDataPtr& pack : mainPools) ids.push_back(std::to_string(pack->packId));
    // An id not seen before makes the list new, while one that has gone does not. With "5,7"
    // stored, a list of 5 and 9 shows the icon and a list of 7 alone does not. With nothing
    // stored, the list counts as new even when it is empty.
    const bool isNew = stored.empty() || std::ranges::any_of(ids, [&](const std::string& id) {
                         return std::ranges::find(seen, id) == seen.end();
                       });
    packNewIcon->node().SetActive(isNew);
    // Gathered here but written to the preferences by PackButtonOnClick, so fetching a list does
    // not mark its packs as seen.
    packIDs.clear();
    for (const std::string& id : ids) packIDs += (packIDs.empty() ? "" : ",") + id;
    packCanvasView->SetUpPacksUI(mainPools);
    getCardPackSuccess = true;
  } else {
    LogDebug("OnGetPackageDetailsFinished Failed");
    getCardPackFailed = true;
  }
  CheckIsAllDataGet();
}

// ---- Pages ----

void ShopManager::PackButtonOnClick() {
  SoundManager::instance->PlaySFX("shopBtn");
  if (currentCanvas_ == packCanvas_) return;
  packNewIcon->node().SetActive(false);
  // Emptied after saving, so the same list is not written again until another fetch fills it.
  if (!packIDs.empty()) {
    Preferences::Get().SetString("packList", packIDs);
    packIDs.clear();
  }
  StartRoutine(SwitchCanvas(packCanvas_, {}));
}

void ShopManager::BundleButtonOnClick() {
  SoundManager::instance->PlaySFX("shopBtn");
  // The view's node is wrapped in a Ref to compare it with the current page.
  if (currentCanvas_ == Ref<Node>(bundleShopView->node())) return;
  bundleShopView->UpdateButtonNewIcon(true);
  StartRoutine(SwitchCanvas(bundleShopView->node(), {}));
}

// Unlike the other two tabs, this does not return early when its page is already shown:
// SwitchCanvas then fades without swapping, and the callback still runs.
void ShopManager::ShopButtonOnClick(Action fadOutCallback) {
  SoundManager::instance->PlaySFX("shopBtn");
  StartRoutine(SwitchCanvas(shopView->node(), std::move(fadOutCallback)));
}

void ShopManager::ShopTabOnClick() { ShopButtonOnClick(); }

void ShopManager::BackButtonOnClick() {
  SoundManager::instance->PlaySFX("cornerBtn");
  SceneLoader& loader = *SceneLoader::instance;
  const SceneChange change{.loadingMode = LoadingMode::Short};
  // Going back hands the user preferences on to the last scene; the way to the main scene passes
  // none.
  if (loader.backToLastScene) {
    SceneChange back = change;
    back.userPrefs = loader.GetUserPrefs().json().as_object();
    return loader.LoadScene(loader.lastSceneName, std::move(back));
  }
  loader.LoadScene(kMainScene, change);
}

// The page is swapped while the fade image covers it fully, and the callback runs at that point,
// before the fade back in. The callback still finds the former page in currentCanvas_. The
// blocking image stays active from the first step to the last.
Routine ShopManager::SwitchCanvas(Ref<Node> targetCanvas, Action fadeOutCallBack) {
  blockingImage_->node().SetActive(true);
  fadeImage_->node().SetActive(true);
  co_await FadeOut(fadeImage_);
  if (currentCanvas_ != targetCanvas) {
    if (currentCanvas_) currentCanvas_->SetActive(false);
    targetCanvas->SetActive(true);
  }
  if (fadeOutCallBack) fadeOutCallBack();
  currentCanvas_ = targetCanvas;
  co_await FadeIn(fadeImage_);
  fadeImage_->node().SetActive(false);
  blockingImage_->node().SetActive(false);
}

// Fades the page out by making the image over it opaque. It takes 1 / fadeSpeed_ seconds, half a
// second at a speed of 2, and the speed must be above 0 for the loop to end.
Routine ShopManager::FadeOut(Ref<Image> targetImage) {
  float alpha = 0;
  while (alpha < 1) {
    alpha += fadeSpeed_ * DeltaTime();
    // The last step can overshoot, for example from 0.98 to 1.03, so what is drawn is capped at 1.
    targetImage->color.a = std::min(alpha, 1.0f);
    co_await NextFrame();
  }
}

// The reverse: the covering image goes from opaque to clear, and the caller then deactivates it.
Routine ShopManager::FadeIn(Ref<Image> targetImage) {
  float alpha = 1;
  while (alpha > 0) {
    alpha -= fadeSpeed_ * DeltaTime();
    targetImage->color.a = std::max(alpha, 0.0f);
    co_await NextFrame();
  }
}

// ---- Counters ----

void ShopManager::UpdateDiamond(int count, bool animate) {
  if (count == Profile().playerCrystal) return;
  // Runs before the profile is written, because it counts from the balance still stored there.
  NumberTextAnimation(crystalText_, Profile().playerCrystal, count, animate);
  Profile().playerCrystal = count;
}

void ShopManager::UpdateCoin(int count, bool animate) {
  if (count == Profile().playerCoin) return;
  NumberTextAnimation(coinText_, Profile().playerCoin, count, animate);
  Profile().playerCoin = count;
}

void ShopManager::UpdateSilverCoin(int count, bool animate) {
  if (count == Profile().playerSilverCoin) return;
  NumberTextAnimation(silverCoinText_, Profile().playerSilverCoin, count, animate);
  Profile().playerSilverCoin = count;
}

// The flag is ignored, so dust counts up or down each time. The new value is capped at the dust
// limit: with a limit of 1000, a count of 1200 is shown and stored as 1000.
void ShopManager::UpdateDust(int count, bool) {
  const int current = Profile().GetPlayerDust();
  if (count == current) return;
  count = std::min(count, DustLimit());
  StartRoutine(ChangeDustValue(current, count, kDustSeconds));
  Profile().SetPlayerDust(count);
}

void ShopManager::NumberTextAnimation(Ref<Text> label, int fromNumber, int toNumber, bool animate) {
  ShowBalance(label, fromNumber, toNumber, animate, kCounterSeconds);
}

Routine ShopManager::ChangeDustValue(int initNum, int desNum, float animationTime) {
  return CountDust(playerDustText_, palyerDustBar_, initNum, desNum, DustLimit(), animationTime);
}

// ---- Draws ----

void ShopManager::OnGetGachaResult(bool success, JsonView data) {
  // The loading display is dismissed on each path that ends here; on success ContinueDraw does it.
  if (!success) {
    PopupManager::instance->DismissLoading();
    LogDebug("OnGetGachaResult Failed {}", ToText(data.json()));
    PopupManager::instance->ShowNotice(
        GameSparksManager::GetResultMessage(data, Translate("Shop/PurchaseFail_text")));
    return;
  }
  LogDebug("OnGetGachaResult {}", ToText(data.json()));
  // -1 stands for a reply without a new balance, as 0 is a valid one.
  const int updatedCurrency = data["updatedCurrency"].Int(-1);
  if (data.Has("nextRewardADDrawTime")) {
    GachaManager::instance->nextRewardADDrawTime = data["nextRewardADDrawTime"].Long();
  } else if (updatedCurrency != -1) {
    // Type 0 is paid with crystals, 1 with coins and 2 with tickets. Dust is not settled here but
    // in ContinueDraw, which has a second change of dust to keep apart from it.
    switch (data["purchaseType"].Int(-1)) {
      case 2:
        if (data.Has("ticketID"))
          Profile().SetOwnedItemQuantity(ItemType::Ticket, data["ticketID"].Int(), updatedCurrency);
        break;
      case 1: UpdateCoin(updatedCurrency, true); break;
      case 0: UpdateDiamond(updatedCurrency, true); break;
      default: break;
    }
  }
  // Cards are shown only for a reply with both a balance and a list of results. A balance that did
  // arrive has been applied above by then.
  if (updatedCurrency == -1 || !data["gachaResult"].IsArray()) {
    PopupManager::instance->DismissLoading();
    LogDebug("OnGetGachaResult Process Failed");
    return ShowDrawFailure();
  }
  // Copied out of the view because saving the tutorial state answers later, and the callback needs
  // a reply of its own by then.
  JsonObject reply = data.json().as_object();
  if (Profile().tutorialState == kPackTutorialState) {
    TutorialStepManager::instance->SaveTutorialStateToGS(
        kResultTutorialState, WhileAlive(this, [this, reply] { ContinueDraw(reply); }));
    return;
  }
  ContinueDraw(std::move(reply));
}

void ShopManager::ContinueDraw(JsonObject reply) {
  // The view reads from this object, which therefore has to stay in scope to the end of the
  // method.
  const Json json(std::move(reply));
  const JsonView data(json);
  const std::vector<std::string> cards = data["gachaResult"].Strings();
  const std::vector<int> dust = data["dustList"].Ints();
  // Taken before the cards are added, so that the results can tell the new ones.
  const auto before = GameSaveManager::instance->GetOwnedCardDict();
  // A card drawn twice is listed twice and adds two copies.
  for (const std::string& card : cards) GameSaveManager::instance->AddOwnCard(card, 1);
  FlurryManager::LogEventToBoth(FlurryManager::KEY_GACHA,
                                {{"poolID", data["poolID"].String()},
                                 {"purchaseType", GachaManager::PurchaseTypeName(data["purchaseType"].Int())},
                                 {"drawAmount", std::to_string(data["drawCount"].Int())}});
  RetreiveData();
  const auto purchaseType = static_cast<PackPurchaseType>(data["purchaseType"].Int());
  // Dust that paid for the draw leaves the header at once. The dust of copies past the limit comes once the
  // results show which cards became it, not while the cards are still face down.
  if (purchaseType == PackPurchaseType::Dust && data["updatedCurrency"].Int(-1) >= 0)
    UpdateDust(data["updatedCurrency"].Int(), true);
  // Read after the payment, so it is what the header counts down to. Take 500 dust, a draw for 200
  // and 40 gained: updatedCurrency 300 takes the header from 500 to 300, and updatedDust 340 goes
  // into the profile at once. The header counts from 300 to 340 when the callback runs.
  const int shownDust = Profile().GetPlayerDust();
  // Without an updatedDust the value stays as shown, and the later count runs from a number to
  // itself.
  const int updatedDust = data["updatedDust"].Int(shownDust);
  Profile().SetPlayerDust(updatedDust);
  GachaManager::instance->PlayGachaMachine(
      cards, dust, purchaseType, before, data["drawCount"].Int(),
      WhileAlive(this, [this, shownDust, updatedDust] {
        StartRoutine(ChangeDustValue(shownDust, updatedDust, kDustSeconds));
      }));
  PopupManager::instance->DismissLoading();
}

// ---- Rewards for buying ----

void ShopManager::OpenChooseCardPopup(std::map<int, std::vector<std::string>> rewardCardDict,
                                      std::vector<int> canGetReward, std::vector<int> rewardGained,
                                      int packID, int cardPerDraw, int rewardGainCount,
                                      LoopRewardData loopReward) {
  // Kept in a member so that OnGetCardRewardFinished can close the popup when the claim succeeds.
  getCardRewardPopup_ = Instantiate<GetCardRewardPopup>(getCardRewardPopupPrefab_, popupCanvas);
  getCardRewardPopup_->Setup(rewardCardDict, canGetReward, rewardGained, packID, cardPerDraw, rewardGainCount,
                             loopReward);
}

void ShopManager::OnGetCardRewardFinished(bool success, JsonView data) {
  if (!success) return LogDebug("OnGetCardRewardFinished Failed");
  LogDebug("OnGetCardRewardFinished {}", ToText(data.json()));
  // The popup may be gone by the time the reply comes, hence the test.
  if (getCardRewardPopup_) getCardRewardPopup_->OnCloseClicked();
  const std::string cardId = data["cardId"].String();
  GameSaveManager::instance->AddOwnCard(cardId, 1);
  const int addedDust = data["addedDust"].Int();
  RewardData reward;
  // No added dust means that the card itself is the reward. The reward carries the card's rarity
  // as itemID, or 0 for an id the card data does not know, and the card's id as itemInfo.
  if (addedDust <= 0) {
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
    reward = {.itemType = ItemType::Card,
              .itemID = card ? static_cast<int>(card->rarity) : 0,
              .itemInfo = cardId,
              .quantity = 1};
  } else {
    // Takes the old dust from the profile as its start, so it has to come before the profile is
    // overwritten.
    StartRoutine(ChangeDustValue(Profile().GetPlayerDust(), data["updatedDust"].Int(), kDustSeconds));
    Profile().SetPlayerDust(data["updatedDust"].Int());
    reward = {.itemType = ItemType::Dust, .quantity = addedDust};
  }
  GiftReceivePopup::Create(popupCanvas)->Setup(reward, {}, true);
  // Fetches the packs again, since the milestones claimed are part of each pack's record.
  RetreiveData();
}

}  // namespace gemward
