/*
 * Runs a strip of banners that advances on a timer. The controller loads the banner data from a
 * bundle, places one item per record side by side, and fades the group in; after that it slides
 * the whole strip so that the current item is in view. `isMoving_` is set during the fade and each
 * slide, and holds back both the timer and clicks. An item hands its click to the controller,
 * which opens a web page or the shop.
 */
#include "game/menus/rewards/news/main_scene_banner.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/common.h"
#include "game/menus/main/main_scene_mgr.h"
#include "services/services.h"

namespace gemward {
namespace {

constexpr char kBannerBundle[] = "banner";
constexpr char kSceneRedirect[] = "scene:";
constexpr float kMoveSeconds = .5f;
constexpr float kFadeSeconds = .5f;

}  // namespace

REGISTER_TYPE(MainSceneBannerData);
REGISTER_TYPE(MainSceneBannerItem);
REGISTER_TYPE(MainSceneBannerController);

void MainSceneBannerData::BannerData::Describe(Binder& binder) {
  FIELDS(localizeTerm, redirect, info, startTs, endTs);
}

void MainSceneBannerData::Describe(Binder& binder) {
  FIELDS(bannerList);
  OPTIONAL_FIELDS(localizeBannerSource);
}

void MainSceneBannerItem::Describe(Binder& binder) {
  FIELDS(localize);
  OPTIONAL_FIELDS(caption);
}

void MainSceneBannerItem::Awake() {
  if (const Ref<Button> button = GetComponent<Button>())
    button->onClick.Add(this, &MainSceneBannerItem::OnClicked);
  // The translated picture is looked up again for the new language. Before SetContent the term is
  // empty, and this just leaves the sprite null.
  Localization::Get().onLanguageChanged.Add(this, [this] { ShowPicture(); });
}

// Keeps a copy of the record, so the pointer that a click passes on refers to the item's own data.
void MainSceneBannerItem::SetContent(const MainSceneBannerData::BannerData& data) {
  _data = data;
  ShowPicture();
  if (caption) caption->SetTerm(data.localizeTerm.empty() ? "" : data.localizeTerm + "_Text");
}

void MainSceneBannerItem::ShowPicture() {
  localize->sprite = _data.localizeTerm.empty() ? nullptr : Common::GetTranslatedImage(_data.localizeTerm);
}

void MainSceneBannerItem::OnClicked() {
  if (controller) controller->OnBannerClicked(&_data);
}

void MainSceneBannerController::Describe(Binder& binder) {
  FIELDS(canvasGroup, bannerItemPrefab, bannerContent);
  OPTIONAL_FIELDS(previousButton, nextButton, nextBannerTimer);
  METHOD(NextBanner);
  METHOD(PreBanner);
}

void MainSceneBannerController::Start() {
  if (previousButton) previousButton->onClick.Add(this, &MainSceneBannerController::PreBanner);
  if (nextButton) nextButton->onClick.Add(this, &MainSceneBannerController::NextBanner);
  // The group stays invisible and without input until the fade in SetUpDate ends; if no data is
  // found, it remains so.
  canvasGroup->alpha = 0;
  canvasGroup->SetTakesInput(false);
  StartRoutine(SetUpDate());
}

Routine MainSceneBannerController::SetUpDate() {
  _isInited = false;
  const auto loading = AssetBundleManager::instance->LoadAssetFromBundle<MainSceneBannerData>(
      "MainSceneBannerData", kBannerBundle);
  co_await loading;
  // A load that yields nothing leaves earlier data in place. With none at all the routine ends
  // here, `_isInited` stays false and Update does nothing.
  if (loading.asset()) bannerData = loading.asset();
  if (!bannerData) co_return;

  if (_bannerSource) _bannerSource->Destroy();
  for (const Ref<MainSceneBannerItem>& item : _itemList)
    if (item) item->node().Destroy();
  _itemList.clear();
  // Stops a tween from an earlier run before the strip is built anew.
  currTween.Kill();
  if (bannerData->localizeBannerSource) _bannerSource = Instantiate(bannerData->localizeBannerSource, node());
  co_await NextFrame();

  for (const MainSceneBannerData::BannerData& banner : bannerData->bannerList) {
    const Ref<MainSceneBannerItem> item = Instantiate<MainSceneBannerItem>(bannerItemPrefab, bannerContent);
    // Measured once, from the first item, with 0 meaning not yet measured. At a width of 800 the
    // items stand at 0, 800, 1600 and so on.
    if (_bannerWidth == 0) _bannerWidth = item->node().size().x;
    item->node().anchoredPosition.x = _bannerWidth * static_cast<float>(_itemList.size());
    item->controller = this;
    item->SetContent(banner);
    _itemList.push_back(item);
  }
  _currIndex = 0;
  bannerContent->anchoredPosition = Vec3(0);
  _nextBannerTimer = nextBannerTimer;
  // Set before the fade so that the first banner's time starts to run only when it is fully
  // visible.
  isMoving_ = true;
  currTween = canvasGroup->FadeTo(1, kFadeSeconds).OnComplete(this, [this] {
    canvasGroup->SetTakesInput(true);
    isMoving_ = false;
  });
  _isInited = true;
}

void MainSceneBannerController::Update() {
  if (!_isInited || isMoving_ || _itemList.empty()) return;
  _nextBannerTimer -= DeltaTime();
  if (_nextBannerTimer <= 0) NextBanner();
}

void MainSceneBannerController::MoveTo(int index) {
  _currIndex = index;
  currTween.Kill();
  isMoving_ = true;
  // Starting from where the strip is now lets a new move take over from an unfinished slide
  // without a jump.
  const float from = bannerContent->anchoredPosition.x;
  // The strip moves opposite to the index: item 2 at a width of 800 needs the content at -1600.
  const float to = -_bannerWidth * static_cast<float>(_currIndex);
  currTween = Tween::Between(this, from, to, kMoveSeconds, [this](float x) {
                bannerContent->anchoredPosition.x = x;
              }).OnComplete(this, [this] { isMoving_ = false; });
}

void MainSceneBannerController::NextBanner() {
  if (_itemList.empty()) return;
  // Gives the next banner its full time. Left at or below zero, the timer would trigger another
  // move as soon as this slide ended.
  _nextBannerTimer = nextBannerTimer;
  // After the last banner the index wraps to 0, and the strip slides back across all the items.
  MoveTo((_currIndex + 1) % static_cast<int>(_itemList.size()));
}

// The time left of the banner stays as it was.
void MainSceneBannerController::PreBanner() {
  if (_itemList.empty()) return;
  const int count = static_cast<int>(_itemList.size());
  // Adding the count first keeps the value from going negative: with 4 banners, index 0 gives 3.
  MoveTo((_currIndex + count - 1) % count);
}

void MainSceneBannerController::OnBannerClicked(const MainSceneBannerData::BannerData* data) {
  if (!data || isMoving_ || data->redirect.empty()) return;
  const std::string& redirect = data->redirect;
  // Without the scene marker anywhere in the text, the redirect is taken as a web address.
  if (redirect.find(kSceneRedirect) == std::string::npos) return Services::Get().web.OpenInBrowser(redirect);
  std::string scene = redirect;
  scene.erase(scene.find(kSceneRedirect), std::string_view(kSceneRedirect).size());
  // "scene:Shop" has become "Shop" here. Other scene names do nothing, nor does the shop while
  // there is no main scene manager.
  if (scene == "Shop" && MainSceneMgr::instance) MainSceneMgr::instance->ShopOnClick();
}

}  // namespace gemward
