#pragma once

#include "engine/assets/bundle.h"

namespace gemward {

// The bundles that the current client has opened, in which the ids that content names are looked up.
class Assets {
 public:
  static constexpr std::string_view kBuiltIn = "builtin";

  static Assets& Get();

  // In place of an earlier bundle of that name.
  void Mount(std::string_view name, BundlePtr bundle);
  // What ships with the game: the first scenes, the kit, the texts and the fonts. Throws until it is mounted.
  const Bundle& builtIn() const;

  // Null when no mounted bundle has it.
  const Bundle* BundleWith(AssetKind kind, std::string_view id) const;

  // By whole id. Empty when no mounted bundle has it.
  Sprite FindSprite(std::string_view id) const;
  Sound FindSound(std::string_view id) const;
  Template FindTemplate(std::string_view id) const;
  Template FindScene(std::string_view name) const;
  template <class T>
  std::shared_ptr<T> FindData(std::string_view id) const {
    const Bundle* bundle = BundleWith(AssetKind::Data, id);
    return bundle ? bundle->LoadData<T>(id) : nullptr;
  }

  // "#rrggbb", "#rrggbbaa" or a name of the palette, with an optional alpha as in "gold/0.5".
  std::optional<Color> FindColor(std::string_view text) const;

 private:
  std::map<std::string, BundlePtr, std::less<>> bundles_;
};

}  // namespace gemward
