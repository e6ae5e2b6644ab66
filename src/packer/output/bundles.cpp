/*
 * Sorts the catalog's assets into one set of files per bundle, zips each set, and describes the
 * zips in a manifest. It copies the bytes that rendering left in the assets, so rendering must
 * come first. The built-in bundle gets the palette, texts and fonts on top of its assets.
 */
#include "packer/output/bundles.h"

#include "base/digest.h"
#include "packer/assets/content.h"
#include "packer/output/zip.h"

namespace gemward::packer {
namespace {

ZipFiles BundleFiles(const Catalog& catalog, std::string_view bundle) {
  ZipFiles files;
  JsonObject index;
  for (const AssetKindInfo& kind : kAssetKinds) {
    JsonArray ids;
    JsonObject descriptions;
    for (const Asset& asset : catalog.assets()) {
      if (asset.kind != kind.kind || asset.bundle != bundle) continue;
      files[fmt::format("{}/{}{}", kind.folder, asset.id, kind.extension)] = asset.bytes;
      ids.emplace_back(asset.id);
      descriptions[asset.id] = asset.description;
    }
    // A described kind maps each id to its description; the others list their ids in catalog
    // order. A kind without assets in this bundle still gets an empty entry.
    index[kind.folder] = kind.isDescribed ? Json(std::move(descriptions)) : Json(std::move(ids));
  }
  files["index.json"] = ToText(index);
  return files;
}

ZipFiles BuiltinFiles(const Content& content) {
  ZipFiles files = BundleFiles(content.catalog(), kBuiltinBundle);
  files["palette.json"] = ToText(content.palette());
  for (const Terms::Language& language : content.terms().languages())
    files[fmt::format("text/{}.json", language.code)] = ToText(language.texts);
  for (const auto& [name, path] : content.fonts().values()) {
    auto font = ReadFile(ScalarText(path));
    if (!font)
      throw ContentError(content.fonts().place(), "{} is missing; run scripts/setup", ScalarText(path));
    files["fonts/" + std::string(name)] = std::move(*font);
  }
  return files;
}

}  // namespace

std::map<std::string, std::string> MakeOutputs(const Content& content) {
  std::map<std::string, std::string> outputs;
  JsonObject listed;
  for (const auto& [name, dependencies] : content.catalog().bundles()) {
    // Hash and size are those of the zipped bytes, so the zip has to exist before its entry. The
    // reference stays good, as a std::map does not move its elements.
    const std::string& zip = outputs[name] = Zip(BundleFiles(content.catalog(), name));
    listed[name] = {{"hash", Digest(zip)}, {"size", zip.size()}, {"dependencies", ToJsonArray(dependencies)}};
  }
  outputs.emplace(kBuiltinBundle, Zip(BuiltinFiles(content)));
  outputs.emplace(kManifestBundle, Zip({{"manifest.json", ToText(JsonObject{{"bundles", listed}})}}));
  outputs.emplace("server.json", ToText(content.server()));
  return outputs;
}

}  // namespace gemward::packer
