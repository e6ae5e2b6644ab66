#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"

namespace gemward {

// The modes of the main menu's carousel, by id.
enum class ModeId { Tutorial, Training, Story, Ranked, Casual };

// One mode of the carousel.
struct ModeData {
  void Describe(Binder& binder);

  int id = 0;
  std::string name;  // its label is the term "MainScene/" and this
  std::string modeSpriteName;
  bool enable = true;
};

// The modes in the order of the carousel, with their pictures.
class ModesData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // Empty without a mode, or for a name that the atlas lacks.
  Sprite GetModeSprite(const ModeData* mode) const {
    return mode ? AtlasSprite(mode->modeSpriteName) : nullptr;
  }
  Sprite AtlasSprite(const std::string& name) const;

  std::vector<ModeData> modesData;
  std::map<std::string, Sprite> modeSpriteAtlas;
  std::string btnOnSpriteName;
  std::string disableSpriteName;
};

}  // namespace gemward
