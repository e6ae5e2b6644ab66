/*
 * Reads assets out of a zip archive through libzip. Opening, from a file or from bytes, first
 * reads the index and files each asset on the shelf of its kind; later loads look a name up there,
 * build the asset's info and share it for as long as somebody holds it. Parsed JSON stays in the
 * bundle for its whole life, because the shelves and the loaded templates keep views into it
 * rather than copies.
 */
#include "engine/assets/bundle.h"

#include <sys/stat.h>
#include <zip.h>

#include <tuple>

#include "base/log.h"
#include "engine/assets/binder.h"

namespace gemward {
namespace {

// 64 MiB, or 67,108,864 bytes. Read checks an entry's declared unpacked size against this before
// it allocates, and treats a larger entry as missing.
constexpr zip_uint64_t kLargestEntry = 64 << 20;

// AssetKind::Templates becomes "templates", which serves both as the key in index.json and as the
// folder of the entries.
std::string Folder(AssetKind kind) {
  std::string folder = EnumName(kind);
  folder[0] = static_cast<char>(std::tolower(folder[0]));
  return folder;
}

}  // namespace

BundlePtr Bundle::Open(const Path& file) {
  // Keyed by the file's identity and state instead of its path: two paths to one file share a
  // bundle, while a file replaced on disk gets a new one. The pointers are weak, so this map keeps
  // no bundle alive.
  static std::map<std::tuple<dev_t, ino_t, off_t, time_t, long>, std::weak_ptr<const Bundle>> open;
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return nullptr;
  std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
  auto& shared =
      open[{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec}];
  if (BundlePtr bundle = shared.lock()) return bundle;

  const auto bundle = std::make_shared<Bundle>();
  bundle->archive_ = zip_open(file.c_str(), ZIP_RDONLY, nullptr);
  // After a failure the new map entry still holds an empty weak pointer, which the next Open
  // sweeps out as expired.
  if (!bundle->ReadIndex()) return nullptr;
  shared = bundle;
  return bundle;
}

BundlePtr Bundle::FromBytes(std::string bytes) {
  const auto bundle = std::make_shared<Bundle>();
  bundle->bytes_ = std::move(bytes);
  // The 0 tells libzip not to free the buffer, and it makes no copy either. The bytes are
  // therefore moved into the bundle first and must stay unchanged until the archive is closed.
  zip_source_t* source = zip_source_buffer_create(bundle->bytes_.data(), bundle->bytes_.size(), 0, nullptr);
  if (!source) return nullptr;
  bundle->archive_ = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  // The archive takes over the source only when opening succeeds; after a failure it is still ours
  // to free.
  if (!bundle->archive_) zip_source_free(source);
  return bundle->ReadIndex() ? bundle : nullptr;
}

Bundle::~Bundle() {
  // Closes without writing anything back. This runs before the members are destroyed, so bytes_ is
  // still there for an archive that reads from it.
  if (archive_) zip_discard(archive_);
}

bool Bundle::ReadIndex() {
  if (!archive_) return false;
  const JsonView index = ReadJson("index.json");
  for (const AssetKind kind : EnumValues<AssetKind>()) {
    // Makes a shelf even for a kind that the index leaves out, so that the later shelves_.at(kind)
    // does not throw.
    Shelf& shelf = shelves_[kind];
    const auto add = [&shelf](const std::string& id, JsonView details) {
      // The first entry wins in both maps. "ui/popup" is also filed as "popup"; an id without a
      // slash is filed whole, since npos + 1 is 0. Pointers to the entries stay valid because a
      // std::map does not move its nodes.
      const Entry& entry = shelf.byId.emplace(id, Entry{id, details}).first->second;
      shelf.byName.emplace(id.substr(id.rfind('/') + 1), &entry);
    };
    // The index may list a kind as an array of bare ids, or as an object that maps each id to its
    // details.
    for (const std::string& id : index[Folder(kind)].Strings()) add(id, {});
    for (const auto& [id, details] : index[Folder(kind)].Entries()) add(std::string(id), details);
  }
  // A bundle without an index is still accepted if it has a manifest.
  return index || ReadJson("manifest.json");
}

std::optional<std::string> Bundle::Read(const std::string& entry) const {
  zip_stat_t status;
  if (zip_stat(archive_, entry.c_str(), 0, &status) != 0 || status.size > kLargestEntry) return std::nullopt;
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive_, status.index, 0),
                                                                zip_fclose);
  // Sized to exactly what the archive declares: a shorter entry fails the first read below, and a
  // longer one yields a byte to the second.
  std::string content(status.size, '\0');
  char beyond = 0;
  // The checksum is compared on reading past the end.
  if (!file || zip_fread(file.get(), content.data(), content.size()) != std::ssize(content) ||
      zip_fread(file.get(), &beyond, 1) != 0) {
    LogError("The bundle entry {} is damaged", entry);
    return std::nullopt;
  }
  return content;
}

JsonView Bundle::ReadJson(const std::string& entry) const {
  // The place is made before parsing, so an entry that is missing or broken is remembered as an
  // empty value, and is neither read nor logged again.
  const auto [place, isNew] = parsed_.try_emplace(entry);
  if (isNew) {
    constexpr size_t kDeepestContent = 128;
    if (auto json = ParseJson(Read(entry).value_or(""), kDeepestContent)) place->second = std::move(*json);
  }
  return place->second;
}

std::vector<std::string> Bundle::Ids(AssetKind kind) const {
  std::vector<std::string> ids;
  for (const auto& entry : shelves_.at(kind).byId) ids.push_back(entry.first);
  return ids;
}

bool Bundle::HasId(AssetKind kind, std::string_view id) const { return shelves_.at(kind).byId.contains(id); }

// A full id goes before a short name: with "ui/icon" and "icon" both listed, "icon" finds the
// latter, whatever their order in the index.
const Bundle::Entry* Bundle::Find(AssetKind kind, std::string_view name) const {
  const Shelf& shelf = shelves_.at(kind);
  if (const auto found = shelf.byId.find(name); found != shelf.byId.end()) return &found->second;
  const auto found = shelf.byName.find(name);
  return found == shelf.byName.end() ? nullptr : found->second;
}

template <class Info, class Fill>
std::shared_ptr<const Info> Bundle::Load(AssetKind kind, std::string_view name, Fill fill) const {
  const Entry* entry = Find(kind, name);
  if (!entry) return nullptr;
  // The cast is unchecked, so a kind must always be loaded as the same Info type.
  if (const auto loaded = entry->loaded.lock()) return std::static_pointer_cast<const Info>(loaded);
  const auto info = std::make_shared<Info>();
  info->id = entry->id;
  // Each loaded asset keeps its bundle alive, and with it the JSON that the asset may point into.
  info->bundle = shared_from_this();
  fill(*info, entry->details);
  entry->loaded = info;
  return info;
}

Sprite Bundle::LoadSprite(std::string_view name) const {
  return Load<SpriteInfo>(AssetKind::Sprites, name, [](SpriteInfo& sprite, JsonView details) {
    const JsonView size = details["size"], border = details["border"];
    sprite.size = {size.At(0).Float(), size.At(1).Float()};
    sprite.border = {border.At(0).Float(), border.At(1).Float(), border.At(2).Float(), border.At(3).Float()};
  });
}

Sound Bundle::LoadSound(std::string_view name) const {
  return Load<SoundInfo>(AssetKind::Sounds, name, [](SoundInfo& sound, JsonView details) {
    sound.seconds = details["seconds"].Float();
  });
}

Template Bundle::LoadTemplate(std::string_view name, AssetKind kind) const {
  return Load<TemplateInfo>(kind, name, [this, kind](TemplateInfo& info, JsonView) {
    // Uses the id that was found, not the name asked for: "popup" may resolve to "ui/popup" and
    // read "templates/ui/popup.json".
    info.root = ReadJson(fmt::format("{}/{}.json", Folder(kind), info.id));
  });
}

std::shared_ptr<DataAsset> Bundle::LoadDataAsset(std::string_view name) const {
  const Entry* entry = Find(AssetKind::Data, name);
  if (!entry) return nullptr;
  // Data assets bypass Load, so the shelf keeps no handle to them. With no fallback maker, the
  // JSON itself has to name its type.
  BindContext context{.bundle = this, .source = entry->id};
  const JsonView json = ReadJson("data/" + entry->id + ".json");
  auto asset = std::dynamic_pointer_cast<DataAsset>(ReadTypedObject(json, nullptr, context));
  if (asset) asset->assetName = entry->id.substr(entry->id.rfind('/') + 1);
  return asset;
}

}  // namespace gemward
