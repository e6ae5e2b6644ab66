/*
 * Takes the list of bundles from manifest.json and accepts it only when the dependencies can be
 * put in order. Read copies the names and hashes out of the JSON, so the manifest may outlive the
 * bundle.
 */
#include "engine/assets/bundle_manifest.h"

#include <set>

namespace gemward {

std::optional<BundleManifest> BundleManifest::Read(const Bundle& bundle) {
  const JsonView listed = bundle.ReadJson("manifest.json")["bundles"];
  if (!listed.IsObject()) return std::nullopt;
  BundleManifest manifest;
  for (const auto& [name, entry] : listed.Entries())
    manifest.bundles_[std::string(name)] = {entry["hash"].String(), entry["dependencies"].Strings()};
  return manifest.IsSound() ? std::optional(std::move(manifest)) : std::nullopt;
}

const BundleManifest::Entry& BundleManifest::operator[](const std::string& name) const {
  // One shared blank entry allows a reference to be returned without adding the name to the map.
  static const Entry kUnlisted;
  const auto found = bundles_.find(name);
  return found == bundles_.end() ? kUnlisted : found->second;
}

// Whether there is an order in which every bundle comes after its dependencies.
bool BundleManifest::IsSound() const {
  std::set<std::string> placed;
  const auto isPlaced = [&placed](const std::string& name) { return placed.contains(name); };
  // Each pass places the bundles whose dependencies are all placed. If a needs b, the first pass
  // places b and the second a. A pass that places none has met a circle or an unlisted name.
  while (placed.size() < bundles_.size()) {
    const size_t before = placed.size();
    for (const auto& [name, entry] : bundles_) {
      if (std::ranges::all_of(entry.dependencies, isPlaced)) placed.insert(name);
    }
    if (placed.size() == before) return false;
  }
  return true;
}

}  // namespace gemward
