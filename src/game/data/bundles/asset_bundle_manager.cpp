/*
 * Gets asset bundles by name, from the local cache or by download, and mounts them. Fetch does the
 * work for the manifest and the other bundles alike: it locates the file, waits for dependencies,
 * then opens or downloads it and writes the outcome to a shared request. The manifest gives each
 * bundle's hash and dependencies, so it has to be there before a bundle that needs them is asked
 * for. A request sits in one table while it runs, and its bundle moves to another when it
 * succeeds.
 */
#include "game/data/bundles/asset_bundle_manager.h"

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/bundle_cache.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/util/lookup.h"
#include "services/services.h"
#include "services/storage/storage_client.h"

namespace gemward {

namespace {

std::string DamageError(const std::string& name) {
  LogWarning("[AssetManager] The download of {} is damaged", name);
  return Translate("Download/Damaged_text");
}

void Fail(BundleRequest& request, const StorageRequest& cause) {
  request.error = AssetBundleManager::ErrorOf(cause);
  request.isUnreachable = cause.error == StorageError::Unreachable;
}

}  // namespace

REGISTER_TYPE(AssetBundleManager);

std::string AssetBundleManager::GetAssetBundlePath() {
  return fmt::format("Assetbundle/{}_{}{}/", GetPlatformName(), GameConfigData::Get().currentGameVersion,
                     ConfigDataManager::instance->assetBundleSuffix);
}

const std::vector<std::string>& AssetBundleManager::checkAssetBundleNames() {
  // CheckHasNewContentToDownload does not look for a bundle that is left out here.
  static const std::vector<std::string> names = {
      "loading_scene",       "localization_asset", "localization",   "sprite_atlass", "vfx",
      "image_card_fullsize", "image_card_icon",    "bg_asset",       "item_asset",    "image_card_ingame",
      "image_card_layer",    "carddata",           "champion_spine", "champions",     "main_scene_asset",
      "shop_scene_asset",    "game_battle",        "audio_sfx",      "audio_bgm",     "banner",
      "asset_data",          "shopbanner",         "bot_card_data",  "story_ingame",  "story_scene_asset"};
  return names;
}

std::shared_ptr<StorageRequest> AssetBundleManager::Locate(const std::string& name) {
  return Services::Get().storage().Locate(GetAssetBundlePath() + name);
}

std::string AssetBundleManager::ErrorOf(const StorageRequest& request) {
  // An empty text stands for no error, and errors other than NotFound are told as unreachable.
  if (!request.error) return {};
  return Translate(*request.error == StorageError::NotFound ? "Download/NotFound_text"
                                                            : "Download/Unreachable_text");
}

bool AssetBundleManager::ClearCache() {
  if (BundleCache::Get().Clear()) return true;
  LogWarning("Fail to Clear Cache: Some Cache was in use");
  return false;
}

BundleRequestPtr AssetBundleManager::Initialize() {
  // Calls during a running fetch share it; once it is done, a new call fetches again.
  if (initializing_ && !initializing_->IsDone()) return initializing_;
  initializing_ = std::make_shared<BundleRequest>();
  StartRoutine(FetchManifest(initializing_, [this, request = initializing_](BundleManifest fresh) {
    // Stored only while this request is the current one. A failed fetch does not get here, so the
    // manifest in use stays.
    if (request == initializing_) manifest = std::move(fresh);
  }));
  return initializing_;
}

Routine AssetBundleManager::CheckHasNewContentToDownload(std::function<void(bool, bool)> callback) {
  const auto request = std::make_shared<BundleRequest>();
  // Stays true if no manifest can be read, so the callback then gets true for both. A fresh
  // manifest is only compared here, not stored.
  bool hasNew = true;
  co_await FetchManifest(request, [&hasNew](const BundleManifest& fresh) {
    const BundleCache cache = BundleCache::Get();
    hasNew = !std::ranges::all_of(checkAssetBundleNames(),
                                  [&](const std::string& name) { return cache.Has(name, fresh[name].hash); });
  });
  callback(hasNew, !request->error.empty());
}

Routine AssetBundleManager::FetchManifest(Request request, std::function<void(BundleManifest)> take) {
  co_await Fetch(GetPlatformName(), {}, request);
  if (!request->bundle) co_return;
  // Without a readable manifest the request is overwritten below, which drops its bundle too.
  if (auto fresh = BundleManifest::Read(*request->bundle)) co_return take(std::move(*fresh));
  *request = {.error = DamageError(GetPlatformName())};
}

BundleRequestPtr AssetBundleManager::DownloadOrLoadAssetBundle(const std::string& name) {
  if (BundlePtr loaded = GetLoadedAssetBundle(name))
    return std::make_shared<BundleRequest>(BundleRequest{.bundle = std::move(loaded), .progress = 1});
  if (const Request running = ValueOr(downloadAssetBundleDict_, name)) return running;
  // Entered before Load starts, so that a second call shares the request and Load can tell whether
  // it is still the current one.
  const Request request = downloadAssetBundleDict_[name] = std::make_shared<BundleRequest>();
  StartRoutine(Load(name, request));
  return request;
}

BundlePtr AssetBundleManager::GetLoadedAssetBundle(const std::string& name) const {
  return ValueOr(loadedAssetBundleDict_, name);
}

Routine AssetBundleManager::Load(std::string name, Request request) {
  const BundleManifest::Entry version = manifest ? (*manifest)[name] : BundleManifest::Entry();
  co_await Fetch(name, version, request);
  // After a return to the title it may be of an older manifest.
  if (ValueOr(downloadAssetBundleDict_, name) != request) co_return;
  // A failed request is removed as well, so the next call tries again.
  downloadAssetBundleDict_.erase(name);
  if (!request->bundle) co_return;
  loadedAssetBundleDict_[name] = request->bundle;
  Assets::Get().Mount(name, request->bundle);
}

Routine AssetBundleManager::Fetch(std::string name, BundleManifest::Entry version, Request request) {
  const std::shared_ptr<StorageRequest> located = Locate(name);
  co_await Until([&located] { return located->isDone; });
  // This comes before the cache, so even a cached bundle fails if its file cannot be located.
  if (located->error) co_return Fail(*request, *located);

  for (const std::string& dependency : version.dependencies) {
    const BundleRequestPtr needed = DownloadOrLoadAssetBundle(dependency);
    co_await needed;
    // The first dependency that fails passes its error on to this request and ends it.
    if (needed->bundle) continue;
    *request = *needed;
    co_return;
  }

  const BundleCache cache = BundleCache::Get();
  // The hash is part of the lookup, so a bundle whose hash changed in the manifest is downloaded
  // again.
  request->bundle = cache.Open(name, version.hash);
  if (!request->bundle) {
    const std::shared_ptr<StorageRequest> download = Services::Get().storage().Download(located->address);
    while (!download->isDone) {
      request->progress = download->progress;
      co_await NextFrame();
    }
    if (download->error) co_return Fail(*request, *download);
    std::string& bytes = download->content;
    // Without a hash the bundle is opened straight from the bytes and not stored. Either way, a
    // null result counts as damaged content.
    request->bundle = version.hash.empty() ? Bundle::FromBytes(std::move(bytes))
                                           : cache.Store(name, version.hash, std::move(bytes));
    if (!request->bundle) request->error = DamageError(name);
  }
  request->progress = 1;
}

}  // namespace gemward
