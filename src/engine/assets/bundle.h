#pragma once

#include <map>
#include <optional>

#include "base/files.h"
#include "engine/assets/asset_types.h"

struct zip;

namespace gemward {

enum class AssetKind { Templates, Scenes, Data, Sprites, Sounds };

// One packed file of assets. It never changes, so the clients of a process share it.
// An asset is asked for by its id, or by the last step of that. One that is missing gives an empty handle.
class Bundle : public std::enable_shared_from_this<Bundle> {
 public:
  // Empty when the file is missing or is not a bundle.
  static std::shared_ptr<const Bundle> Open(const Path& file);
  static std::shared_ptr<const Bundle> FromBytes(std::string bytes);

  Bundle() = default;
  Bundle(const Bundle&) = delete;
  ~Bundle();

  std::vector<std::string> Ids(AssetKind kind) const;
  bool HasId(AssetKind kind, std::string_view id) const;

  Sprite LoadSprite(std::string_view name) const;
  Sound LoadSound(std::string_view name) const;
  Template LoadTemplate(std::string_view name, AssetKind kind = AssetKind::Templates) const;
  // Empty also when the asset is of another class.
  template <class T = DataAsset>
  std::shared_ptr<T> LoadData(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(LoadDataAsset(name));
  }

  // An entry of the archive. Empty when it is missing or damaged.
  std::optional<std::string> Read(const std::string& entry) const;
  // Valid as long as the bundle.
  JsonView ReadJson(const std::string& entry) const;

 private:
  struct Entry {
    std::string id;
    JsonView details;
    mutable std::weak_ptr<const AssetInfo> loaded;
  };
  struct Shelf {
    std::map<std::string, Entry, std::less<>> byId;
    std::map<std::string, const Entry*, std::less<>> byName;
  };

  bool ReadIndex();
  const Entry* Find(AssetKind kind, std::string_view name) const;
  template <class Info, class Fill>
  std::shared_ptr<const Info> Load(AssetKind kind, std::string_view name, Fill fill) const;
  std::shared_ptr<DataAsset> LoadDataAsset(std::string_view name) const;

  std::string bytes_;
  zip* archive_ = nullptr;
  std::map<AssetKind, Shelf> shelves_;
  mutable std::map<std::string, Json> parsed_;
};

using BundlePtr = std::shared_ptr<const Bundle>;

}  // namespace gemward
