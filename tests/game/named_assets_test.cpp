#include <regex>

#include <gtest/gtest.h>
#include "base/files.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

// Code asks for sounds and effects by name, and one that is missing is silently left out; a missing term is
// found only when its screen is shown. These tests read the names from the game's sources.
class NamedAssetsTest : public testing::Test {
 protected:
  // Calls back with each quoted name on the lines that hold the marker.
  static void ForEachName(std::string_view marker, const std::regex& pattern,
                          const std::function<bool(const std::string&)>& exists) {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GEMWARD_GAME_SOURCES)) {
      std::istringstream lines(ReadFile(entry.path()).value_or(""));
      for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find(marker);
        if (start == line.npos || line.starts_with('#') || line.find("//") < start) continue;
        const std::string rest = line.substr(start);
        for (std::sregex_iterator match(rest.begin(), rest.end(), pattern), end; match != end;
             ++match, ++count) {
          EXPECT_TRUE(exists((*match)[1])) << entry.path().filename() << " names " << (*match)[1];
        }
      }
    }
    EXPECT_GT(count, 0) << marker;
  }

  static bool IsPacked(const std::string& name, AssetKind kind) {
    return std::ranges::any_of(PackedBundles(), [&](const auto& bundle) {
      return kind == AssetKind::Sounds ? bundle.second->LoadSound(name) != nullptr
                                       : bundle.second->LoadTemplate(name) != nullptr;
    });
  }

  const std::regex word{R"re("(\w+)")re"};
};

TEST_F(NamedAssetsTest, EveryTermExists) {
  // The packer sees to it that each term has every language. A name that goes on with + is only a stem.
  const JsonView terms = PackedBundles().at("builtin")->ReadJson("text/en.json");
  ForEachName("\"", std::regex(R"re("([A-Z]\w+/\w*[^\W_])"(?! \+))re"), [&](const std::string& name) {
    return terms.Has(name) || IsPacked(name, AssetKind::Templates);
  });
}

TEST_F(NamedAssetsTest, EverySoundExists) {
  ForEachName("PlaySFX(", word, [](const std::string& name) { return IsPacked(name, AssetKind::Sounds); });
}

TEST_F(NamedAssetsTest, EveryEffectExists) {
  for (const char* call : {"VFXTemplate(", "SpawnVfxAtPosition("}) {
    ForEachName(call, word, [](const std::string& name) { return IsPacked(name, AssetKind::Templates); });
  }
}

}  // namespace
}  // namespace gemward
