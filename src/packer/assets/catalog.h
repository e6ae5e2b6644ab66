#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/json.h"

namespace gemward::packer {

// The bundle that ships with the game. All others are downloaded.
inline constexpr std::string_view kBuiltinBundle = "builtin";

enum class AssetKind { Template, Scene, Data, Sprite, Sound };

struct AssetKindInfo {
  AssetKind kind;
  // Its folder in a bundle and its key in the index.
  std::string_view folder;
  std::string_view extension;
  // Whether the index describes each asset or only lists it.
  bool isDescribed;
};
inline constexpr std::array<AssetKindInfo, 5> kAssetKinds = {{
    {AssetKind::Template, "templates", ".json", false},
    {AssetKind::Scene, "scenes", ".json", false},
    {AssetKind::Data, "data", ".json", false},
    {AssetKind::Sprite, "sprites", ".png", true},
    {AssetKind::Sound, "sounds", ".ogg", true},
}};

// Slow work that makes an asset's bytes.
struct Rendering {
  // Everything that the bytes depend on.
  std::string inputs;
  std::function<std::string()> run;
};

struct Asset {
  AssetKind kind;
  std::string id;
  std::string bundle;
  std::string place;
  // Given at once, or later by the rendering.
  std::string bytes;
  Rendering rendering;
  JsonObject description;

  // The last segment of the id.
  std::string name() const { return id.substr(id.rfind('/') + 1); }
};

// Names that may be used once, with the place that used each.
class UniqueNames {
 public:
  // `what` describes the thing in full, such as "the term Menu/Yes_Text".
  void Claim(const std::string& what, std::string_view place);

 private:
  std::map<std::string, std::string> places_;
};

class Fields;

// The declared bundles and every asset in them, in the order authored.
class Catalog {
 public:
  // Each downloaded bundle with all that it depends on, directly or not.
  using Bundles = std::map<std::string, std::vector<std::string>>;

  explicit Catalog(const Fields& declaredBundles);

  void Add(Asset asset);
  void AddData(const std::string& id, std::string_view bundle, std::string_view place, JsonObject fields);

  const Bundles& bundles() const { return bundles_; }
  std::vector<Asset>& assets() { return assets_; }
  const std::vector<Asset>& assets() const { return assets_; }

 private:
  Bundles bundles_;
  std::vector<Asset> assets_;
  UniqueNames names_;
};

}  // namespace gemward::packer
