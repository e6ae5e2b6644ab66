/*
 * Drives what is seen between two scenes: the veil, the loading screen with its bars and
 * percentage, and the popup for a failed load. Waking sets the instance through which the scene
 * loader reaches it. Both covers go through one Fade, and SetProgress is where the bars get their
 * fill, so isBreathing_ changes its result from StartBreathing on.
 */
#include "game/data/scenes/loading_scene_mgr.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/data/scenes/upcoming_match.h"
#include "game/ui/popups/confirm_popup_menu.h"

namespace gemward {

REGISTER_TYPE(LoadingSceneMgr);

void LoadingSceneMgr::Describe(Binder& binder) {
  FIELDS(loadingScreen_, bgImage_, sideBars_, midBars_, bars_, percent_, fadeImage, fadeSpeed_,
         breathingRate_);
  FIELDS(inOutFadeImage, loadingText_, loadingSprite_, loadingImage_, confirmPopup_);
}

void LoadingSceneMgr::Awake() {
  instance = this;
  SetProgress(0);
}

// The name and the image come by value because the routine outlives the call that starts it. A
// missing picture ends it before the image is touched.
Routine LoadingSceneMgr::LoadPicture(std::string name, Ref<Image> image) {
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>(name, "loading_scene");
  co_await load;
  const Sprite picture = load.asset();
  if (!picture) co_return;
  image->sprite = picture;
  image->node().SetActive(true);
}

void LoadingSceneMgr::SetLoadingText(const std::string& text) {
  loadingText_->SetText(text);
  if (!text.empty()) loadingSprite_->SetActive(true);
}

void LoadingSceneMgr::ShowLoadingScreen(bool show) {
  loadingScreen_->SetActive(show);
  inOutFadeImage->node().SetActive(!show);
}

// The speed is the inverse of the duration: at 4 a fade takes a quarter of a second. It runs in
// real time, so a stopped game clock does not hold it.
Tween LoadingSceneMgr::Fade(CanvasGroup& cover, float from, float to) const {
  cover.alpha = from;
  return cover.FadeTo(to, 1 / fadeSpeed_).Ease(Ease::Linear).InRealTime();
}

void LoadingSceneMgr::SetProgress(float progress) {
  percent_->SetText(fmt::format("{}%", static_cast<int>(progress * 100)));
  // At 0.75 this is 1.5, which fills the side bars and half of the middle ones. Breathing bars
  // stay full at any progress, and the percentage alone changes.
  const float halves = isBreathing_ ? 2 : progress * 2;
  for (const Ref<Image>& bar : sideBars_) bar->fillAmount = Clamp01(halves);
  for (const Ref<Image>& bar : midBars_) bar->fillAmount = Clamp01(halves - 1);
}

void LoadingSceneMgr::StartBreathing() {
  isBreathing_ = true;
  SetProgress(0);
  bars_->FadeTo(0, breathingRate_).Ease(Ease::Linear).Loops(Tween::kForever, LoopType::Yoyo);
}

void LoadingSceneMgr::SetLoadFailPopup(bool gotoBattle) {
  OpenPopup("Menu/LoadResourceFail_text", [] {
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
  });
  if (gotoBattle && UpcomingMatch::current) UpcomingMatch::current->Abandon(false);
}

void LoadingSceneMgr::OpenPopup(std::string_view term, Action onConfirm) {
  confirmPopup_->SetContent(Translate(term));
  confirmPopup_->confirmButtonClicked.Set(this, [this, onConfirm] {
    confirmPopup_->CloseMenu();
    onConfirm();
  });
  confirmPopup_->OpenMenu();
}

}  // namespace gemward
