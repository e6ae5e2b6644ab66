/*
 * Opens the packed bundles and the server's content on first use and keeps them in function-local
 * statics, so later calls in the process get the same objects. The manifest in the Android bundle
 * gives the names: PackedBundles opens each one, and FullBundleCache links each into a cache
 * folder under its hash. Content that cannot be opened or parsed throws.
 */
#include "support/packed_content.h"

#include <fmt/format.h>
#include "engine/assets/assets.h"
#include "engine/assets/bundle_cache.h"
#include "game/launch.h"

namespace gemward {
namespace {

BundlePtr OpenPacked(std::string_view name) {
  BundlePtr bundle = Bundle::Open(BundleFolder() / name);
  if (!bundle) throw std::runtime_error(fmt::format("{} is not packed; build the target content", name));
  return bundle;
}

}  // namespace

JsonView PackedManifest() {
  static const BundlePtr manifest = OpenPacked("Android");
  return manifest->ReadJson("manifest.json");
}

const std::map<std::string, BundlePtr>& PackedBundles() {
  // If an open throws, the static stays uninitialised and the next call tries again.
  static const auto bundles = [] {
    std::map<std::string, BundlePtr> opened = {{std::string(Assets::kBuiltIn), OpenPacked(Assets::kBuiltIn)}};
    // emplace leaves an existing entry alone, so the built-in bundle put in first keeps its place.
    for (const auto& entry : PackedManifest()["bundles"].Entries())
      opened.emplace(entry.first, OpenPacked(entry.first));
    return opened;
  }();
  return bundles;
}

const Json& PackedServerContent() {
  static const Json content = [] {
    const Path file = BundleFolder() / "server.json";
    std::optional<Json> parsed;
    if (const std::optional<std::string> text = ReadFile(file)) parsed = ParseJson(*text);
    if (!parsed)
      throw std::runtime_error(fmt::format("{} is not packed; build the target content", file.string()));
    return std::move(*parsed);
  }();
  return content;
}

void MountPackedBundles() {
  for (const auto& [name, bundle] : PackedBundles()) Assets::Get().Mount(name, bundle);
}

const Path& FullBundleCache() {
  static const TemporaryFolder folder;
  // While these stay open, every client shares them with all that has been parsed from them.
  PackedBundles();
  // A test may have had its client clear the cache.
  const BundleCache cache(folder.path());
  for (const auto& [name, entry] : PackedManifest()["bundles"].Entries()) {
    const Path link = cache.PathOf(name, entry["hash"].String()).value();
    // create_symlink throws on a path that is taken, so a repeated call only restores links that
    // were removed.
    if (std::filesystem::exists(link)) continue;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(BundleFolder() / name, link);
  }
  return folder.path();
}

}  // namespace gemward
