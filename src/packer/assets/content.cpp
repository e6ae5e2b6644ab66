/*
 * Reads the whole content folder in the constructor, filling the catalog, the terms, the palette
 * and the server's tables. After the palette and the terms come art, cards and champions, then
 * sounds, then templates and scenes. Data follows them, because a `gather` lists what the catalog
 * already holds. The server's tables are read last, since `copy` picks from finished data.
 */
#include "packer/assets/content.h"

#include <algorithm>

#include "packer/assets/node_expander.h"
#include "packer/assets/roster.h"
#include "packer/media/composer.h"
#include "packer/media/painter.h"
#include "packer/source/variables.h"

namespace gemward::packer {
namespace {

bool IsColour(std::string_view text) {
  // sizeof counts the closing null, which makes up for the '#', so the length is 7 or 9. #a0b1c2
  // passes, while #A0B1C2 and #abc do not.
  const bool hasLength = text.size() == sizeof "rrggbb" || text.size() == sizeof "rrggbbaa";
  return hasLength && text.front() == '#' && text.find_first_not_of("0123456789abcdef", 1) == text.npos;
}

std::string TakeBundle(Fields& fields) {
  std::string bundle = fields.Text("bundle", kBuiltinBundle);
  // Taken out so that the bundle neither ends up among the packed fields nor passes from a
  // template to the nodes that use it.
  fields.Take("bundle");
  return bundle;
}

// An entry that is a single word stands for that word under `shortKey`.
Fields EntryFields(const Entry& entry, const Fields& defaults, std::string_view shortKey = {}) {
  const bool isShort = entry.value.is_string() && !shortKey.empty();
  Fields fields(isShort ? Json(JsonObject{{shortKey, entry.value}}) : entry.value, entry.place);
  fields.SetDefaults(defaults);
  return {fields.values(), entry.place};
}

}  // namespace

Content::Content(const Path& root, const Figures& figures, Problems& problems)
    : folder_(root, problems),
      catalog_(folder_.ReadMap("bundles.yaml")),
      fonts_(folder_.ReadMap("fonts.yaml")) {
  ReadPalette();
  folder_.EachEntry("text", [&](const SourceFile&, const Entry& entry, const Fields&) {
    terms_.Add(entry.name, entry.value, entry.place);
  });
  ReadPainted(figures);
  ReadSounds();
  ReadNodes(problems);
  ReadData("data", "");
  ReadData("bots", "bots/");
  folder_.EachDocument("server", [&](const SourceFile& file, const Document& document) {
    const std::string key = file.path.stem();
    Json table = WithoutPlaces(document.value);
    if (JsonView(table).Has("copy")) table = CopyData(Fields(document.value, document.place));
    // ReadPainted has already filled `cards` and `champions`, so a server file of either name
    // fails here too.
    if (!server_.emplace(key, std::move(table)).second)
      throw ContentError(document.place, "the server already has a table called {}", key);
  });
}

void Content::ReadPalette() {
  const Fields colours = folder_.ReadMap("palette.yaml");
  for (const auto& [name, colour] : colours.values()) {
    if (!IsColour(ScalarText(colour)))
      throw ContentError(colours.place(), "{} needs a quoted, lower-case \"#rrggbb\"",
                         std::string_view(name));
  }
  palette_ = colours.values();
}

void Content::ReadPainted(const Figures& figures) {
  const Fields recipes = folder_.ReadMap("recipes/art.yaml");
  const Painter painter(figures, palette_, recipes);
  folder_.EachFile("art", ".svg", [&](const SourceFile& file, const std::string& text) {
    painter.AddSvg(file.idPrefix + file.path.stem().string(), text, file.name + ":1", catalog_);
  });
  folder_.EachEntry("art", [&](const SourceFile& file, const Entry& entry, const Fields& defaults) {
    painter.AddRecipe(file.idPrefix + entry.name, EntryFields(entry, defaults, "icon"), catalog_);
  });

  Roster roster(catalog_, terms_, painter, recipes);
  folder_.EachEntry("cards", [&](const SourceFile&, const Entry& entry, const Fields& defaults) {
    roster.AddCard(entry.name, EntryFields(entry, defaults));
  });
  folder_.EachEntry("champions", [&](const SourceFile&, const Entry& entry, const Fields& defaults) {
    roster.AddChampion(entry.name, EntryFields(entry, defaults));
  });
  roster.AddChampionLists();
  server_["cards"] = roster.cards();
  server_["champions"] = roster.champions();
}

void Content::ReadSounds() {
  const Composer composer(folder_.ReadMap("recipes/sounds.yaml"));
  folder_.EachEntry("sounds", [&](const SourceFile& file, const Entry& entry, const Fields& defaults) {
    catalog_.Add(composer.Compose(file.idPrefix + entry.name, EntryFields(entry, defaults, "like")));
  });
}

void Content::ReadNodes(Problems& problems) {
  // Two passes: all templates must be known before the first root is expanded, as one may use
  // another that is read later.
  NodeExpander expander;
  std::vector<std::pair<Asset, Fields>> roots;
  for (const AssetKind kind : {AssetKind::Template, AssetKind::Scene}) {
    const bool isTemplate = kind == AssetKind::Template;
    folder_.EachDocument(isTemplate ? "templates" : "scenes",
                         [&](const SourceFile& file, const Document& document) {
                           Fields root(document.value, document.place);
                           // Scenes get no folder prefix, so two scenes of one name clash in the
                           // catalog even when they come from different folders.
                           Asset asset{kind, (isTemplate ? file.idPrefix : "") + root.Text("name"),
                                       TakeBundle(root), root.place()};
                           if (isTemplate) expander.AddTemplate(asset.id, root);
                           roots.emplace_back(std::move(asset), std::move(root));
                         });
  }
  for (auto& root : roots) {
    // A root that fails to expand never reaches the catalog, so no gather lists it.
    problems.Guard(root.second.place(), [&] {
      root.first.bytes = ToText(expander.Expand(root.second));
      catalog_.Add(std::move(root.first));
    });
  }
}

void Content::ReadData(std::string_view kind, const std::string& idPrefix) {
  folder_.EachDocument(kind, [&](const SourceFile& file, const Document& document) {
    Fields data(document.value, document.place);
    const std::string bundle = TakeBundle(data);
    // These two go in first, and emplace leaves a key that exists, so the loop below does not
    // write them again.
    JsonObject fields = {{"name", data.Text("name")}, {"type", data.Text("type")}};
    // Only a top-level value can be a gather; one nested deeper is kept as written.
    for (const auto& [key, value] : data.values())
      fields.emplace(key, JsonView(value).Has("gather") ? Gather(data.Map(key)) : value);
    catalog_.AddData(idPrefix + file.idPrefix + data.Text("name"), bundle, data.place(), std::move(fields));
  });
}

Json Content::Gather(const Fields& request) const {
  request.AllowOnly({"gather", "under", "bundle", "key", "as"});
  const std::string folder = request.Text("gather");
  const auto kind = std::find_if(kAssetKinds.begin(), kAssetKinds.end(),
                                 [&](const AssetKindInfo& info) { return info.folder == folder; });
  // Data is still being added while gathers run, so a gather of it would depend on the order of
  // the files.
  if (kind == kAssetKinds.end() || kind->kind == AssetKind::Data)
    throw ContentError(request.place(), "`gather` takes templates, scenes, sprites or sounds");

  JsonArray list;
  JsonObject map;
  for (const Asset& asset : catalog_.assets()) {
    // `under` is a plain text prefix: ui/a takes in ui/a/x and also ui/ab.
    if (asset.kind != kind->kind || !asset.id.starts_with(request.Text("under", ""))) continue;
    // Without `bundle` the asset's own bundle is the default, so the test lets every asset
    // through.
    if (asset.bundle != request.Text("bundle", asset.bundle)) continue;
    const JsonObject variables = {{"id", asset.id}, {"name", asset.name()}};
    list.push_back(request.Has("as") ? Substitute(*request.Find("as"), variables) : Json(asset.id));
    // Without `key` all entries land under one key and the map is dropped at the end. With a key
    // that works out as the name, the sprite ui/x gives x: ui/x, and a later asset with the same
    // key replaces the earlier one.
    map[SubstituteText(request.Text("key", ""), variables)] = list.back();
  }
  return request.Has("key") ? Json(map) : Json(list);
}

JsonArray Content::CopyData(const Fields& request) const {
  request.AllowOnly({"copy"});
  JsonArray copies;
  for (const Asset& asset : catalog_.assets()) {
    // AddData writes its bytes at once, so they can be parsed before anything is rendered. The
    // copies carry the `source` field that it adds. Card definitions are data too, with ids under
    // cards/.
    if (asset.kind == AssetKind::Data && asset.id.starts_with(request.Text("copy")))
      copies.push_back(ParseJson(asset.bytes).value());
  }
  // An empty result is an error here, whereas a gather that matches nothing gives an empty list or
  // map.
  if (copies.empty())
    throw ContentError(request.place(), "no data's id starts with {}", request.Text("copy"));
  return copies;
}

}  // namespace gemward::packer
