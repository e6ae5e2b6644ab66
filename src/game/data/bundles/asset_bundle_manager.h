#pragma once

#include "engine/assets/bundle_manifest.h"
#include "game/data/bundles/bundle_request.h"

namespace gemward {

struct StorageRequest;

// The way by which all downloaded content reaches the game. It takes a bundle from the cache when the
// manifest's version is there and from storage when not, its dependencies first.
class AssetBundleManager : public Component {
 public:
  static inline Instance<AssetBundleManager> instance;

  // Also the name of the manifest's bundle.
  static std::string GetPlatformName() { return "Android"; }
  // The folder in storage, such as "Assetbundle/Android_12b/".
  static std::string GetAssetBundlePath();
  // The bundles that are fetched at start-up. Others are fetched when they are first needed.
  static const std::vector<std::string>& checkAssetBundleNames();
  // Asks storage for a bundle's address and size.
  static std::shared_ptr<StorageRequest> Locate(const std::string& name);
  // Empty when it has not failed.
  static std::string ErrorOf(const StorageRequest& request);
  static bool ClearCache();

  // Fetches the manifest afresh. The calls that overlap share one request.
  BundleRequestPtr Initialize();
  bool isInited() const { return manifest.has_value(); }
  // Compares the cache with a fresh manifest, and leaves `manifest` as it is. An error counts as new content.
  Routine CheckHasNewContentToDownload(std::function<void(bool hasNew, bool hasError)> callback);

  // Done at once for a bundle that is loaded. The calls that overlap share one request.
  BundleRequestPtr DownloadOrLoadAssetBundle(const std::string& name);
  template <class T>
  LoadAssetOperation<T> LoadAssetFromBundle(std::string assetName, const std::string& bundleName) {
    return {std::move(assetName), DownloadOrLoadAssetBundle(bundleName)};
  }
  // Null unless it is loaded.
  BundlePtr GetLoadedAssetBundle(const std::string& name) const;
  // Its dependencies stay loaded, and what was taken from it stays usable.
  void UnloadAssetBundle(const std::string& name) { loadedAssetBundleDict_.erase(name); }
  void UnloadAllAssetBundle() { loadedAssetBundleDict_.clear(); }

  // Each callback gets the error, which is empty when all went well.
  using Done = std::function<void(const std::string& error)>;
  // The start-up load: cards, champions, sounds, effects, items and themes.
  Routine ReadyResource(Done done);
  // What the scene needs before it is loaded.
  Routine ReadySceneResource(std::string sceneName, Done done);
  // Lets go of what belongs to the scene that was left.
  void UnloadLoadedResource();
  // Lets go of every bundle, of the start-up data and of the manifest, as a return to the title needs.
  void ReleaseResources();

  std::optional<BundleManifest> manifest;

 private:
  using Request = std::shared_ptr<BundleRequest>;

  void Awake() override { instance.ClaimPersistent(this); }
  // With a hash it goes through the cache. Each of these ends its request.
  Routine Fetch(std::string name, BundleManifest::Entry version, Request request);
  Routine FetchManifest(Request request, std::function<void(BundleManifest)> take);
  Routine Load(std::string name, Request request);

  std::map<std::string, BundlePtr> loadedAssetBundleDict_;
  std::map<std::string, Request> downloadAssetBundleDict_;
  Request initializing_;
};

}  // namespace gemward
