// Opens a bundle as the game opens one that a server sent, and stops at a crash or a sanitizer's finding: its
// archive, index and manifest are read, every data asset is bound with the game's own classes, every template
// and scene is built and woken beside the built-in content, and every picture is measured and read as a
// press on it reads it. A mistake in the content may only be logged.
//
// An input is a whole archive when it starts as one ("PK\3\4"). Otherwise it is the archive's files, each
// after a line "@@ NAME", so that the fuzzer changes what is inside them rather than the archive's own
// checksums. docs/hosting.md says how to run it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/picture.h"
#include "engine/assets/template_builder.h"
#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/scene/scenes.h"
#include "packer/output/zip.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

constexpr std::string_view kArchiveStart("PK\3\4", 4);
constexpr std::string_view kFileLine = "@@ ";

packer::ZipFiles FilesOf(std::string_view input) {
  packer::ZipFiles files;
  std::string* content = nullptr;
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.starts_with(kFileLine)) {
      content = &files[std::string(line.substr(kFileLine.size()))];
    } else if (content) {
      content->append(line).push_back('\n');
    }
  }
  return files;
}

BundlePtr Open(std::string_view input) {
  if (input.starts_with(kArchiveStart)) return Bundle::FromBytes(std::string(input));
  packer::ZipFiles files = FilesOf(input);
  // An archive holds no file without a name, and is not written at all with none.
  std::erase_if(files, [](const auto& file) { return file.first.empty(); });
  if (files.empty()) return nullptr;
  try {
    return Bundle::FromBytes(packer::Zip(files));
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

void Use(const BundlePtr& bundle) {
  static_cast<void>(BundleManifest::Read(*bundle));
  for (const std::string& id : bundle->Ids(AssetKind::Data)) static_cast<void>(bundle->LoadData(id));
  for (const AssetKind kind : {AssetKind::Templates, AssetKind::Scenes}) {
    for (const std::string& id : bundle->Ids(kind)) {
      const Template source = bundle->LoadTemplate(id, kind);
      static_cast<void>(TemplateBuilder::Build(source));
      TemplateBuilder::Spawn(source, Scenes::Get().persistentRoot(), std::nullopt);
    }
  }
  for (const std::string& id : bundle->Ids(AssetKind::Sprites)) {
    const Sprite sprite = bundle->LoadSprite(id);
    if (sprite) static_cast<void>(PictureAlphaAt(*sprite, Vec2(0.5f)));
  }
  for (const std::string& id : bundle->Ids(AssetKind::Sounds)) static_cast<void>(bundle->LoadSound(id));
}

}  // namespace
}  // namespace gemward

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gemward;
  static const LogCapture quiet([](LogLevel, std::string_view) {});
  const BundlePtr builtIn = PackedBundles().at(std::string(Assets::kBuiltIn));
  const BundlePtr bundle = Open(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!bundle) return 0;
  App app({});
  app.MakeCurrent();
  Assets::Get().Mount(Assets::kBuiltIn, builtIn);
  Assets::Get().Mount("downloaded", bundle);
  Use(bundle);
  app.Step(0.1);
  return 0;
}
