#include <gtest/gtest.h>

#include "game/ai/single_play_room_data.h"
#include "game/menus/story/story_data.h"
#include "support/match/table.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

// The chapter panel shows the opponent's skill from the stage's list; the match is played against the
// champion of the level's room.
TEST(StoryContentTest, EveryLevelNamesTheChampionThatItsRoomPlays) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  const Bundle& bundle = *PackedBundles().at(kStoryBundle);
  const auto regions = bundle.LoadData<StoryRegionData>(StoryRegionData::kFirstAge);
  ASSERT_TRUE(regions);
  int levels = 0;
  for (const auto& [region, lists] : regions->storyRegionsData) {
    for (const auto& list : lists) {
      for (const StageData& stage : list->stagesData) {
        for (const StageData::LevelData& level : stage.levels) {
          const std::string roomName = fmt::format("Story_{}_{}", stage.id, level.level);
          const auto room = bundle.LoadData<SinglePlayRoomData>(roomName);
          ASSERT_TRUE(room && room->opponentPlayerData) << roomName;
          EXPECT_EQ(level.champID, room->opponentPlayerData->championId) << roomName;
          ++levels;
        }
      }
    }
  }
  EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace gemward
