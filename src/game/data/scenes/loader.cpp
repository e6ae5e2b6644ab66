#include "game/data/scenes/loader.h"

#include "engine/assets/binder.h"
#include "engine/core/device.h"
#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "game/data/scenes/scene_loader.h"
#include "game/data/util/stored_language.h"

namespace gemward {

REGISTER_TYPE(LoadTitle);
REGISTER_TYPE(Loader);

void LoadTitle::Awake() {
  if (Preferences::Get().GetInt("isFullScreen") == 1) Screen::Get().fullScreen = true;
}

void LoadTitle::Start() { Scenes::Get().Load(kTitleScene); }

void Loader::Describe(Binder& binder) { FIELDS(managers_); }

void Loader::Awake() {
  ApplyStoredLanguage();
  static const PerApp<std::map<std::string, Ref<Node>>> made;
  for (const Template& manager : managers_) {
    // A template that the content names and no bundle has was logged as it was bound.
    if (!manager) continue;
    Ref<Node>& existing = (*made)[manager->id];
    if (!existing) existing = Instantiate(manager, Scenes::Get().persistentRoot());
  }
}

}  // namespace gemward
