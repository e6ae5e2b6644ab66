#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/cards/card_data_manager.h"
#include "game/menus/story/story_data.h"
#include "support/match/soak_match.h"
#include "support/match/table.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

// A foe of the story is called by a title of its own, in every language.
void ExpectATitleOfItsOwn(const PresetPlayerData& foe, const std::string& room) {
  const PresetPlayerData untitled;
  EXPECT_NE(foe.playerTitle, untitled.playerTitle) << room;
  for (const Language language : {Language::TraditionalChinese, Language::English}) {
    Localization::Get().SetLanguage(language);
    EXPECT_NE(Localization::Get().Find("Alias/" + foe.playerTitle).value_or(""), "")
        << room << " in " << LanguageCode(language);
  }
}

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
          ExpectATitleOfItsOwn(*room->opponentPlayerData, roomName);
          ++levels;
        }
      }
    }
  }
  EXPECT_GT(levels, 0);
}

// A scripted computer plays a card from its hand with no target chosen, and a spell that asks for one is not
// cast: the turn would go by with nothing played. So a scripted level's deck holds no such spell.
TEST(StoryContentTest, AScriptedComputersDeckHoldsNoSpellThatAsksForATarget) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  const auto asksForATarget = [](const CardData& card) {
    return card.cardType == CardData::Type::Magic &&
           std::ranges::any_of(card.skillList, [](const SkillDataPtr& skill) {
             return skill->selectMethod == SkillData::SelectMethod::Choose &&
                    (skill->triggerType == TriggerType::None ||
                     skill->triggerType == TriggerType::CardPlay_ThatMinion);
           });
  };
  for (const auto& room : RoomsOfKind("story")) {
    for (const std::string& id : room->opponentPlayerData->deckCardIdList) {
      const CardDataPtr card = CardDataManager::instance->GetCardDataById(id);
      ASSERT_TRUE(card) << room->assetName << " " << id;
      EXPECT_FALSE(asksForATarget(*card)) << room->assetName << " " << id;
    }
  }
}

// A stage shows its picture in the player's language, else its English one, else none.
TEST(StoryContentTest, AStagesPictureFallsBackToEnglish) {
  App app({});
  app.MakeCurrent();
  const auto sprite = [](std::string id) {
    auto info = std::make_shared<SpriteInfo>();
    info->id = std::move(id);
    return Sprite(std::move(info));
  };
  StorySpriteAtlas atlas;
  for (const char* name : {"gate_en", "gate_zh-TW", "orchard_en", "mill_zh-TW"})
    atlas.sprites[name] = sprite(name);
  struct Case {
    Language language;
    std::string stage;
    std::string shown;  // empty for none
  };
  for (const Case& picture :
       {Case{Language::English, "gate", "gate_en"}, Case{Language::TraditionalChinese, "gate", "gate_zh-TW"},
        Case{Language::TraditionalChinese, "orchard", "orchard_en"}, Case{Language::English, "mill", ""},
        Case{Language::TraditionalChinese, "heath", ""}}) {
    SCOPED_TRACE(picture.stage + " in " + std::string(LanguageCode(picture.language)));
    Localization::Get().SetLanguage(picture.language);
    const StageData stage{.storySpriteName = picture.stage};
    const Sprite shown = StoryStageData::GetSprite(&atlas, &stage);
    EXPECT_EQ(shown ? shown->id : "", picture.shown);
    EXPECT_EQ(StoryStageData::GetSprite(nullptr, &stage), nullptr);
  }
  EXPECT_EQ(StoryStageData::GetSprite(&atlas, nullptr), nullptr);
}

// Every list finds its atlas through its term, and every stage in it has a picture in every language.
TEST(StoryContentTest, EveryStageHasAPictureInEveryLanguage) {
  App app({});
  app.MakeCurrent();
  MountPackedBundles();
  const Bundle& bundle = *PackedBundles().at(kStoryBundle);
  int stages = 0;
  for (const std::string& id : bundle.Ids(AssetKind::Data)) {
    const auto list = bundle.LoadData<StoryStageData>(id);
    if (!list) continue;
    const std::shared_ptr<const StorySpriteAtlas> atlas = list->FindSpriteAtlas();
    ASSERT_TRUE(atlas) << id << " names " << list->storySpriteAtlasName;
    for (const Language language : {Language::English, Language::TraditionalChinese}) {
      Localization::Get().SetLanguage(language);
      for (const StageData& stage : list->stagesData) {
        EXPECT_TRUE(StoryStageData::GetSprite(atlas.get(), &stage)) << stage.id;
        ++stages;
      }
    }
  }
  EXPECT_GT(stages, 0);
}

}  // namespace
}  // namespace gemward
