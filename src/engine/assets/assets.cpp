/*
 * Looks ids up in the bundles mounted for the current client. The asset lookups ask BundleWith for
 * a bundle that has the id, then load from it; FindColor reads the built-in palette instead.
 */
#include "engine/assets/assets.h"

#include <charconv>

namespace gemward {
namespace {

const PerApp<Assets> current;

}  // namespace

Assets& Assets::Get() { return *current; }

void Assets::Mount(std::string_view name, BundlePtr bundle) {
  // A null bundle is ignored and leaves an earlier one of that name mounted.
  if (bundle) bundles_[std::string(name)] = std::move(bundle);
}

const Bundle& Assets::builtIn() const {
  const auto found = bundles_.find(kBuiltIn);
  if (found == bundles_.end()) throw std::logic_error("the built-in bundle is not mounted");
  return *found->second;
}

const Bundle* Assets::BundleWith(AssetKind kind, std::string_view id) const {
  // The map is ordered by bundle name, so when two bundles share an id, the one whose name sorts
  // first wins.
  for (const auto& [name, bundle] : bundles_) {
    if (bundle->HasId(kind, id)) return bundle.get();
  }
  return nullptr;
}

Sprite Assets::FindSprite(std::string_view id) const {
  const Bundle* bundle = BundleWith(AssetKind::Sprites, id);
  return bundle ? bundle->LoadSprite(id) : nullptr;
}

Sound Assets::FindSound(std::string_view id) const {
  const Bundle* bundle = BundleWith(AssetKind::Sounds, id);
  return bundle ? bundle->LoadSound(id) : nullptr;
}

Template Assets::FindTemplate(std::string_view id) const {
  const Bundle* bundle = BundleWith(AssetKind::Templates, id);
  return bundle ? bundle->LoadTemplate(id) : nullptr;
}

Template Assets::FindScene(std::string_view name) const {
  const Bundle* bundle = BundleWith(AssetKind::Scenes, name);
  return bundle ? bundle->LoadTemplate(name, AssetKind::Scenes) : nullptr;
}

std::optional<Color> Assets::FindColor(std::string_view text) const {
  const size_t slash = text.find('/');
  const std::string_view name = text.substr(0, slash);
  // For "gold/0.5" the name is "gold": it is no hex colour, so the palette gives one, and 0.5 then
  // replaces its alpha.
  std::optional<Color> color = Color::FromHex(name);
  if (!color && bundles_.contains(kBuiltIn))
    color = Color::FromHex(builtIn().ReadJson("palette.json")[name].String());
  if (!color || slash == std::string_view::npos) return color;
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data() + slash + 1, end, color->a);
  // The number must fill the rest of the text, so "gold/" and "gold/0.5x" give no colour at all.
  return parsed.ec == std::errc() && parsed.ptr == end ? color : std::nullopt;
}

}  // namespace gemward
