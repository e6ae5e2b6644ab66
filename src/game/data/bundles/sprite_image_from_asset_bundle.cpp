/*
 * Fetches one sprite from a bundle when the component starts, and puts it on each listed image.
 */
#include "game/data/bundles/sprite_image_from_asset_bundle.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "game/data/bundles/asset_bundle_manager.h"

namespace gemward {

REGISTER_TYPE(SpriteImageFromAssetBundle);

void SpriteImageFromAssetBundle::Describe(Binder& binder) { FIELDS(bundleName, spriteName, images); }

Routine SpriteImageFromAssetBundle::Show() {
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>(spriteName, bundleName);
  co_await load;
  const Sprite sprite = load.asset();
  // asset() is empty both when the bundle failed and when it lacks the sprite.
  if (!sprite) co_return;
  for (const Ref<Image>& image : images) {
    image->sprite = sprite;
    // An image that starts out disabled thus stays hidden until it has its sprite.
    image->SetEnabled(true);
  }
}

}  // namespace gemward
