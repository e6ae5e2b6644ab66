#pragma once

#include "game/ui/sound/sound_manager.h"

namespace gemward {

// For controls, which may be shown before there is a sound manager.
inline void PlayUiSound(std::string_view name) {
  if (SoundManager::instance) SoundManager::instance->PlaySFX(name);
}

}  // namespace gemward
