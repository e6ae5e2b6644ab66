/*
 * Runs the scene that brings the asset bundles up to date before the main scene loads. The steps
 * run strictly in order and share two members: the list of patches, filled by the update check and
 * used by the confirmation and the download, and the error text, which ends the run as soon as a
 * step leaves it non-empty. A second routine animates the dots alongside them. Progress is always
 * computed from the patches, so the bar and the counter agree.
 */
#include "game/data/scenes/download_asset_bundle_scene.h"

#include "engine/assets/binder.h"
#include "engine/assets/bundle_cache.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "services/storage/storage_client.h"

namespace gemward {

namespace {

constexpr int kMostDots = 3;

void ReturnToTitle() { SceneLoader::instance->ReturnToTitle(); }

}  // namespace

REGISTER_TYPE(DownloadAssetBundleScene);

// Divides by 1024 until the amount is below it or the unit is GB, so larger sizes remain in GB.
// 1536 bytes become 1.5 KB.
FileSize::FileSize(int64_t bytes) {
  constexpr const char* kUnits[] = {"Bytes", "KB", "MB", "GB"};
  constexpr double kStep = 1024;
  auto amount = static_cast<double>(bytes);
  size_t index = 0;
  for (; amount >= kStep && index + 1 < std::size(kUnits); ++index) amount /= kStep;
  unit = kUnits[index];
  number = fmt::format("{:.3f}", amount);
  // Three decimals are always printed, so this strips zeros behind the point only: "1.500" becomes
  // "1.5", and "100.000" becomes "100." and then loses its point.
  number.erase(number.find_last_not_of('0') + 1);
  if (number.ends_with('.')) number.pop_back();
}

void DownloadAssetBundleScene::Describe(Binder& binder) {
  FIELDS(stepText_, downloadingDotText_, downloadingText_, downloadBar_, confirmPopup_, errorPopup_,
         downloadDotUpdateTime_);
}

void DownloadAssetBundleScene::Start() {
  StartRoutine(AnimateDots());
  StartRoutine(Run());
}

Routine DownloadAssetBundleScene::Run() {
  using Self = DownloadAssetBundleScene;
  // The order matters: each step relies on what the ones before it left behind.
  constexpr std::pair<Step, Routine (Self::*)()> kSteps[] = {
      {Step::Init, &Self::Init},
      {Step::CheckForUpdate, &Self::CheckForUpdate},
      {Step::ConfirmDownload, &Self::ConfirmDownload},
      {Step::DownloadUpdate, &Self::DownloadUpdate},
      {Step::ReadyGameResource, &Self::ReadyGameResource}};
  for (const auto& [step, work] : kSteps) {
    step_ = step;
    co_await (this->*work)();
    if (error_.empty()) continue;
    errorPopup_->SetHeader(Translate("Download/Error_text"));
    errorPopup_->SetContent(error_);
    errorPopup_->confirmButtonClicked.Set(this, ReturnToTitle);
    errorPopup_->OpenMenu();
    // Later steps do not run after an error; the popup's button leads back to the title.
    co_return;
  }
  step_ = Step::FinishScene;
  // With nothing to download, the change that led here may not be over yet.
  co_await Until([] { return !SceneLoader::instance->isLoading(); });
  SceneLoader::instance->LoadScene(kMainScene);
}

Routine DownloadAssetBundleScene::Init() {
  stepText_->SetTerm("Menu/CheckingProgress_text");
  // The manager outlives a visit to this scene, so it may be ready already.
  if (AssetBundleManager::instance->isInited()) co_return;
  const BundleRequestPtr request = AssetBundleManager::instance->Initialize();
  co_await request;
  error_ = request->error;
}

Routine DownloadAssetBundleScene::CheckForUpdate() {
  // The manifest must be there by now. Run does not get this far if Init reported an error.
  const BundleManifest& manifest = AssetBundleManager::instance->manifest.value();
  const BundleCache cache = BundleCache::Get();
  std::vector<std::shared_ptr<StorageRequest>> sizes;
  for (const std::string& name : AssetBundleManager::checkAssetBundleNames()) {
    // A bundle is current only if the cache holds it with the manifest's hash.
    if (cache.Has(name, manifest[name].hash)) continue;
    patches_.push_back({name});
    // The requests are gathered first and awaited afterwards. Both lists grow together, so request
    // i belongs to patch i.
    sizes.push_back(AssetBundleManager::Locate(name));
    cache.Remove(name);
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    const StorageRequest& size = *sizes[i];
    co_await Until([&size] { return size.isDone; });
    patches_[i].bytes = size.sizeBytes;
    if (size.error) error_ = AssetBundleManager::ErrorOf(size);
  }
}

Routine DownloadAssetBundleScene::ConfirmDownload() {
  if (patches_.empty()) co_return;
  confirmPopup_->SetHeader(Translate("Menu/ConfirmDownloadDLCMain_text"));
  confirmPopup_->SetContent(Translate("Menu/ConfirmDownloadDLC_text", FileSize(totalBytesSize()).text()));
  // The buttons and the back key share this. The check keeps a close or a back press after a yes
  // from leaving the scene.
  const auto decline = [this] {
    if (!isConfirmed_) ReturnToTitle();
  };
  confirmPopup_->yesButtonClicked.Add(this, [this] { isConfirmed_ = true; });
  confirmPopup_->noButtonClicked.Add(this, decline);
  confirmPopup_->closeButtonClicked.Add(this, decline);
  BackButtonManager::instance->defualtBackButtonFunction.Add(this, decline);
  confirmPopup_->OpenMenu();
  BackButtonManager::RemoveListenerToInstance(confirmPopup_);
  // A refusal never sets the flag, so this step does not go on to the download.
  co_await Until([this] { return isConfirmed_; });
  confirmPopup_->CloseMenu();
}

Routine DownloadAssetBundleScene::DownloadUpdate() {
  if (!patches_.empty()) stepText_->SetTerm("Menu/Downloading_text");
  int downloadedCount = 0;
  for (Patch& patch : patches_) {
    const BundleRequestPtr request =
        AssetBundleManager::instance->DownloadOrLoadAssetBundle(patch.bundleName);
    // Progress is shown before the test for the end, so the last state of each bundle is drawn as
    // well.
    while (true) {
      patch.progress = request->progress;
      // The bar fills with all that has come, as the counter counts it: most bundles arrive within a frame.
      const int64_t total = totalBytesSize();
      // A total of 0 would otherwise divide by zero.
      downloadBar_->fillAmount =
          total > 0 ? static_cast<float>(downloadedBytes() / static_cast<double>(total)) : 0;
      ShowCounter(downloadedCount += request->bundle ? 1 : 0);
      if (request->IsDone()) break;
      co_await NextFrame();
    }
    // Keeps the first error; the remaining bundles are still tried unless the server is
    // unreachable.
    if (error_.empty()) error_ = request->error;
    // Each of the others would wait as long for a server that is gone.
    if (request->isUnreachable) break;
  }
  // Also fills the bar when there was nothing to download and the loop never touched it.
  if (error_.empty()) downloadBar_->fillAmount = 1;
  // Covers the whole list, including bundles that failed or were not requested after a break.
  for (const Patch& patch : patches_) AssetBundleManager::instance->UnloadAssetBundle(patch.bundleName);
}

Routine DownloadAssetBundleScene::ReadyGameResource() {
  stepText_->SetTerm("Menu/LoadingProgress_text");
  // The error comes through the callback, and Run looks at it once this step has ended.
  co_await AssetBundleManager::instance->ReadyResource([this](const std::string& error) { error_ = error; });
}

Routine DownloadAssetBundleScene::AnimateDots() {
  // Goes through 0, 1, 2 and 3 dots and starts over. It has no end of its own.
  for (int dots = 0;; dots = (dots + 1) % (kMostDots + 1)) {
    downloadingDotText_->SetText(std::string(dots, '.'));
    co_await Seconds(downloadDotUpdateTime_);
  }
}

void DownloadAssetBundleScene::ShowCounter(int downloadedCount) {
  std::string counter = Translate("Download/Patches_text", downloadedCount, patches_.size());
  // The sizes go in front of the count while bundles are outstanding; after the last one only the
  // count remains.
  if (downloadedCount < std::ssize(patches_)) {
    const FileSize done(static_cast<int64_t>(downloadedBytes())), total(totalBytesSize());
    counter.insert(0, Translate("Download/Bytes_text", done.number, done.unit, total.number, total.unit));
  }
  downloadingText_->SetText(counter);
}

// Weighs each patch by its progress: 1000 bytes at 0.5 and 3000 at 0 make 500, which is 0.125 of
// the total of 4000.
double DownloadAssetBundleScene::downloadedBytes() const {
  double bytes = 0;
  for (const Patch& patch : patches_) bytes += static_cast<double>(patch.bytes) * patch.progress;
  return bytes;
}

int64_t DownloadAssetBundleScene::totalBytesSize() const {
  int64_t total = 0;
  for (const Patch& patch : patches_) total += patch.bytes;
  return total;
}

}  // namespace gemward
