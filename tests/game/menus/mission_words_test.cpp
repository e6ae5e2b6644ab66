#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "net/missions.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

using net::MissionType;

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The server counts a match for missions only when it settles it: casual and ranked ones, not the story,
// training or friend matches. Every text of a mission that counts matches says which, in each language, in
// the words that the mode buttons use.
TEST(MissionWordsTest, AMissionThatCountsMatchesNamesTheModesThatCount) {
  App app({});
  app.MakeCurrent();
  MountPackedBundles();
  const struct {
    MissionType type;
    bool casual, ranked;
  } kCounted[] = {
      {MissionType::BattleCount, true, true},      {MissionType::WinCount, true, true},
      {MissionType::ChampBattleCount, true, true}, {MissionType::ChampWinCount, true, true},
      {MissionType::WinStreak, true, false},       {MissionType::CausalWinCount, true, false},
      {MissionType::RankWinCount, false, true},    {MissionType::RankWinStreak, false, true},
      {MissionType::AnyWinStreak, true, true},
  };
  for (const Language language : {Language::English, Language::TraditionalChinese}) {
    Localization::Get().SetLanguage(language);
    const std::string casual = Lower(Localization::Get().Find("MainScene/Casual").value_or("?"));
    const std::string ranked = Lower(Localization::Get().Find("MainScene/Ranked").value_or("?"));
    for (const auto& mission : kCounted) {
      for (const char* form : {"", "_one"}) {
        const std::string term =
            fmt::format("MainScene/Achievement_{}_desc{}", static_cast<int>(mission.type), form);
        const std::optional<std::string> text = Localization::Get().Find(term);
        ASSERT_TRUE(text) << term;
        SCOPED_TRACE(fmt::format("{} in {}: {}", term, LanguageCode(language), *text));
        EXPECT_EQ(Lower(*text).find(casual) != std::string::npos, mission.casual);
        EXPECT_EQ(Lower(*text).find(ranked) != std::string::npos, mission.ranked);
      }
    }
  }
}

}  // namespace
}  // namespace gemward
