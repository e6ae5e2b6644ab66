#pragma once

#include <memory>
#include <string>

#include "base/json.h"
#include "engine/scene/component.h"

namespace gemward {

class Bundle;

// Where an asset comes from. Holding one keeps its bundle readable.
struct AssetInfo {
  std::string id;
  std::shared_ptr<const Bundle> bundle;

  // The last step of the id.
  std::string name() const { return id.substr(id.rfind('/') + 1); }
};

// Sizes are in canvas units.
struct SpriteInfo : AssetInfo {
  Vec2 size{0};
  Insets border;
};

struct SoundInfo : AssetInfo {
  float seconds = 0;
};

struct TemplateInfo : AssetInfo {
  JsonView root;
};

// Handles that may be empty. Those of one asset compare equal.
using Sprite = std::shared_ptr<const SpriteInfo>;
using Sound = std::shared_ptr<const SoundInfo>;
using Template = std::shared_ptr<const TemplateInfo>;

// A record authored under content/data. Every load gives a new copy.
class DataAsset : public Bindable {
 public:
  std::string assetName;
};

// Builds the template's nodes under the parent, or at the top of the active scene, binds their fields and
// wakes them. Throws for an empty template.
Node& Instantiate(const Template& source, Ref<Node> parent = nullptr);
// At a world position, which the components already see when they wake.
Node& Instantiate(const Template& source, Vec3 position, Ref<Node> parent = nullptr);

// The same, giving the new root's component.
template <class T>
Ref<T> Instantiate(const Template& source, Ref<Node> parent = nullptr) {
  return Instantiate(source, std::move(parent)).Get<T>();
}

}  // namespace gemward
