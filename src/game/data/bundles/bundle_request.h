#pragma once

#include "engine/assets/bundle.h"

namespace gemward {

// A bundle on its way from the cache or from storage. It ends with the bundle or with an error.
struct BundleRequest {
  bool IsDone() const { return bundle || !error.empty(); }

  BundlePtr bundle;
  std::string error;           // fit to show to the player
  bool isUnreachable = false;  // the error is that the server does not answer
  float progress = 0;
};

using BundleRequestPtr = std::shared_ptr<const BundleRequest>;

// One asset on its way. T is Sprite, Sound, Template or the class of a data asset.
//
//   const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>("loading", "loading_scene");
//   co_await load;
//   if (const Sprite sprite = load.asset()) ...
template <class T>
class LoadAssetOperation {
 public:
  LoadAssetOperation(std::string assetName, BundleRequestPtr request)
      : assetName_(std::move(assetName)), request_(std::move(request)) {}

  bool IsDone() const { return request_->IsDone(); }
  // Empty unless the bundle could not be had. A missing asset is no error.
  const std::string& error() const { return request_->error; }

  // Empty after an error, and when the bundle lacks it.
  auto asset() const {
    const BundlePtr& bundle = request_->bundle;
    if constexpr (std::is_same_v<T, Sprite>) {
      return bundle ? bundle->LoadSprite(assetName_) : nullptr;
    } else if constexpr (std::is_same_v<T, Sound>) {
      return bundle ? bundle->LoadSound(assetName_) : nullptr;
    } else if constexpr (std::is_same_v<T, Template>) {
      return bundle ? bundle->LoadTemplate(assetName_) : nullptr;
    } else {
      return bundle ? bundle->LoadData<T>(assetName_) : nullptr;
    }
  }

 private:
  std::string assetName_;
  BundleRequestPtr request_;
};

}  // namespace gemward
