/*
 * Gathers every asset under the bundle it belongs to and refuses names that would clash. The
 * constructor first works out what each declared bundle depends on; Add then checks each asset
 * against those bundles and the names claimed so far. AddData leads into Add for JSON that is
 * known at once.
 */
#include "packer/assets/catalog.h"

#include <algorithm>

#include "base/files.h"
#include "packer/source/content_error.h"
#include "packer/source/fields.h"

namespace gemward::packer {
namespace {

// A breadth-first walk in which `found` is both queue and result, read by index because push_back
// may move its elements. If a needs b and b needs c, then a gives b, c; the bundle itself sits
// first and is cut off at the end.
std::vector<std::string> AllDependencies(const Fields& declared, const std::string& bundle) {
  std::vector<std::string> found = {bundle};
  for (size_t next = 0; next < found.size(); ++next) {
    for (const Json& item : declared.List(found[next])) {
      const std::string name = ScalarText(item);
      // A loop that does not pass through this bundle goes unnoticed here, and is caught when the
      // constructor walks from one of its members.
      if (name == bundle) throw ContentError(declared.place(), "the bundle {} depends on itself", name);
      if (!declared.values().contains(name)) throw ContentError(declared.place(), "unknown bundle {}", name);
      if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
    }
  }
  return {found.begin() + 1, found.end()};
}

}  // namespace

void UniqueNames::Claim(const std::string& what, std::string_view place) {
  const auto [first, isNew] = places_.emplace(what, place);
  if (!isNew) throw ContentError(place, "{} is already used at {}", what, first->second);
}

Catalog::Catalog(const Fields& declaredBundles) {
  for (const auto& entry : declaredBundles.values()) {
    const std::string name(entry.key());
    if (!IsContainedName(name)) throw ContentError(declaredBundles.place(), "{} cannot name a bundle", name);
    bundles_[name] = AllDependencies(declaredBundles, name);
  }
}

void Catalog::Add(Asset asset) {
  const std::string_view folder = kAssetKinds[static_cast<size_t>(asset.kind)].folder;
  if (!IsContainedName(asset.id)) throw ContentError(asset.place, "\"{}\" cannot be an id", asset.id);
  names_.Claim(fmt::format("the id {} among {}", asset.id, folder), asset.place);
  // Downloaded assets must also differ in the last segment of their ids: ui/x and hud/x clash
  // within one bundle and kind, but not in the builtin bundle.
  if (asset.bundle != kBuiltinBundle) {
    if (!bundles_.contains(asset.bundle))
      throw ContentError(asset.place, "the bundle {} is not declared in bundles.yaml", asset.bundle);
    names_.Claim(fmt::format("the name {} among the {} of {}", asset.name(), folder, asset.bundle),
                 asset.place);
  }
  assets_.push_back(std::move(asset));
}

void Catalog::AddData(const std::string& id, std::string_view bundle, std::string_view place,
                      JsonObject fields) {
  fields["source"] = place;
  Add({AssetKind::Data, id, std::string(bundle), std::string(place), ToText(WithoutPlaces(fields))});
}

}  // namespace gemward::packer
