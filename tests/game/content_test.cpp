#include <set>

#include <gtest/gtest.h>
#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/template_builder.h"
#include "engine/core/app.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

constexpr AssetKind kNodeKinds[] = {AssetKind::Templates, AssetKind::Scenes};

void CollectUses(JsonView node, std::set<std::string>& used) {
  for (const std::string& id : node["uses"].Strings()) used.insert(id);
  for (const JsonView child : node["children"].Items()) CollectUses(child, used);
}

// The templates that others are built from. They may lean on their surroundings, so they are checked there.
std::set<std::string> UsedTemplates() {
  std::set<std::string> used;
  for (const auto& [name, bundle] : PackedBundles()) {
    for (const AssetKind kind : kNodeKinds) {
      for (const std::string& id : bundle->Ids(kind)) CollectUses(bundle->LoadTemplate(id, kind)->root, used);
    }
  }
  return used;
}

// Binds every asset of every bundle with the real classes. A bundle sees only what the game guarantees is
// loaded with it: the built-in content and its own dependencies.
TEST(ContentTest, EverythingBinds) {
  const LogCapture capture([](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) ADD_FAILURE() << line;
  });
  const std::set<std::string> used = UsedTemplates();
  int scenes = 0;
  for (const auto& [name, bundle] : PackedBundles()) {
    App app({});
    app.MakeCurrent();
    std::vector<std::string> visible = PackedManifest()["bundles"][name]["dependencies"].Strings();
    visible.emplace_back(Assets::kBuiltIn);
    for (const std::string& other : visible) Assets::Get().Mount(other, PackedBundles().at(other));

    for (const std::string& id : bundle->Ids(AssetKind::Data)) EXPECT_TRUE(bundle->LoadData(id)) << id;
    for (const AssetKind kind : kNodeKinds) {
      for (const std::string& id : bundle->Ids(kind)) {
        if (!used.contains(id)) TemplateBuilder::Build(bundle->LoadTemplate(id, kind));
      }
    }
    scenes += static_cast<int>(bundle->Ids(AssetKind::Scenes).size());
  }
  EXPECT_GT(scenes, 0);
}

}  // namespace
}  // namespace gemward
