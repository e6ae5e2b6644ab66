/*
 * Holds the packed cards, champions and effects against what the code supports. The coverage tests
 * turn enum values and registered types into sets of names, take away those that the data uses and
 * expect nothing to be left, so a failure prints the missing names. The last test goes the other
 * way, from names in the data to packed effects and sounds. Each test keeps a KnownCards in scope
 * while it reads.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/asset_types.h"
#include "engine/assets/binder.h"
#include "engine/assets/registered_types.h"
#include "engine/core/enum_names.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champion_data.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/checks/skill_check.h"
#include "game/skills/effects/effect_rules.h"
#include "game/skills/known_cards.h"
#include "support/packed_content.h"

// The game's own cards, taken together.
namespace gemward {
namespace {

using Names = std::set<std::string>;

// What the cards use, by kind, as names.
struct Uses {
  // Ordered sets, so that repeated uses fall together and Missing can run set_difference on them.
  Names actions, triggers, selections, conditionTypes, items, targetParams, categories;
};

Uses UsesOfTheCardSet() {
  Uses uses;
  for (const CardDataPtr& card : CardDataManager::instance->GetAllCardDataList()) {
    // Something that only a gold card uses does not count as used.
    if (card->isGoldCard) continue;
    for (const SkillDataPtr& skill : card->skillList) {
      uses.actions.insert(EnumName(skill->action));
      uses.triggers.insert(EnumName(skill->triggerType));
      uses.selections.insert(EnumName(skill->selectMethod));
      for (const SkillData::SkillCondition& condition : skill->skillConditions) {
        uses.conditionTypes.insert(EnumName(condition.conditionType));
        // What a Custom condition holds as its compareItem must not pass for a use of that item.
        if (condition.conditionType != SkillData::ConditionType::Custom)
          uses.items.insert(EnumName(condition.compareItem));
      }
      for (const SkillData::TargetCondition& condition : skill->targetConditions)
        uses.targetParams.insert(EnumName(condition.targetCompareParam));
      for (const SkillData::ActionCategory& category : skill->actionCategories)
        uses.categories.insert(EnumName(category.categoryType));
    }
  }
  return uses;
}

template <class E>
Names AllBut(std::initializer_list<E> leftOut) {
  // The callers leave out None and Count, which no card is expected to use.
  Names names;
  for (const E value : EnumValues<E>()) {
    if (std::ranges::find(leftOut, value) == leftOut.end()) names.insert(EnumName(value));
  }
  return names;
}

// Whatever is in `wanted` and not in `used`.
Names Missing(const Names& wanted, const Names& used) {
  // The order of the arguments matters: with A and B wanted and B and C used, the result is A, and
  // the extra C is no failure.
  Names missing;
  std::ranges::set_difference(wanted, used, std::inserter(missing, missing.end()));
  return missing;
}

TEST(CardSetTest, UsesEveryActionTriggerSelectionAndKindOfCondition) {
  const KnownCards known;
  const Uses uses = UsesOfTheCardSet();

  Names actions, triggers;
  // An action without an effect rule needs no card, and neither does a trigger that cannot fire.
  for (const SkillAction action : EnumValues<SkillAction>()) {
    if (EffectRules::Of(action)) actions.insert(EnumName(action));
  }
  for (const TriggerType trigger : EnumValues<TriggerType>()) {
    if (SkillCheck::CanFire(trigger)) triggers.insert(EnumName(trigger));
  }
  using S = SkillData;
  EXPECT_EQ(Missing(actions, uses.actions), Names());
  EXPECT_EQ(Missing(triggers, uses.triggers), Names());
  EXPECT_EQ(Missing(AllBut({S::SelectMethod::None, S::SelectMethod::Count}), uses.selections), Names());
  EXPECT_EQ(Missing(AllBut({S::ConditionType::None, S::ConditionType::Count}), uses.conditionTypes), Names());
  EXPECT_EQ(Missing(AllBut({S::CompareItem::None, S::CompareItem::Count}), uses.items), Names());
  EXPECT_EQ(Missing(AllBut({S::TargetCompareParam::None, S::TargetCompareParam::Count}), uses.targetParams),
            Names());
  EXPECT_EQ(Missing(AllBut({S::CategoryType::None, S::CategoryType::Count}), uses.categories), Names());
}

TEST(CardSetTest, HoldsTheCardsThatTheGameNames) {
  const KnownCards known;
  for (const char* id : {"r_38", "r_37", "p_38", "y_40", "g_35", "b_31", "r_45", "p_43", "y_44", "g_48",
                         "b_45", "w_5", "d_6", "story_p_1"})
    EXPECT_NE(CardDataManager::instance->GetCardDataById(id), nullptr) << id;
}

// A player's champion or one that only the computer brings.
TEST(CardSetTest, EveryKindOfChampionSkillIsOnAChampion) {
  const KnownCards known;
  Names kinds, carried;
  for (const std::string_view name : RegisteredTypeNames()) {
    // Each registered type is made by its name and cast, so a newly registered skill is asked for
    // without a change here. The base type itself is left out.
    if (name != "ChampSkill" && std::dynamic_pointer_cast<ChampSkill>(CreateByName(name)))
      kinds.emplace(name);
  }
  for (const char* list : {"ChampsData", "BotChampsData"}) {
    for (const ChampionData& champion :
         PackedBundles().at("champions")->LoadData<ChampionsData>(list)->championsData) {
      // Stops the test at a champion without a skill object, since the next line reads through the
      // pointer.
      ASSERT_TRUE(champion.championSkillObj) << champion.id;
      // Components that are not skills get in as well; they do no harm, because Missing only looks
      // for the kinds.
      for (const auto& [kind, fields] : champion.championSkillObj->root["components"].Entries())
        carried.emplace(kind);
    }
  }
  EXPECT_EQ(Missing(kinds, carried), Names());
}

// The ids of the assets of one kind in every bundle, by the last step of the id.
Names PackedNames(AssetKind kind, std::string_view under = {}) {
  // The id vfx/skill/a/b gives b. An id without a slash stays whole, as npos + 1 wraps round to 0.
  // With an empty prefix, all ids of the kind are taken.
  Names names;
  for (const auto& [bundleName, bundle] : PackedBundles()) {
    for (const std::string& id : bundle->Ids(kind)) {
      if (id.starts_with(under)) names.insert(id.substr(id.rfind('/') + 1));
    }
  }
  return names;
}

// The sounds that a packed node and its children play.
void CollectSounds(JsonView node, Names& sounds) {
  // Adds to the caller's set, so one call gathers the sounds of the whole tree. Empty names are
  // skipped, as they name no sound.
  for (const auto& [component, fields] : node["components"].Entries()) {
    for (const char* field : {"sfxName", "hitSfxName"}) {
      if (const std::string name = fields[field].String(); !name.empty()) sounds.insert(name);
    }
  }
  for (const JsonView child : node["children"].Items()) CollectSounds(child, sounds);
}

// A skill that names an effect that is not there shows nothing, and says nothing of it; an effect without a
// sound passes unheard.
TEST(CardSetTest, EveryEffectThatIsNamedIsThereAndIsHeard) {
  const KnownCards known;
  const Names skillEffects = PackedNames(AssetKind::Templates, "vfx/skill/");
  const Names summonEffects = PackedNames(AssetKind::Templates, "vfx/summon/");
  for (const CardDataPtr& card : CardDataManager::instance->GetAllCardDataList()) {
    for (const SkillDataPtr& skill : card->skillList) {
      if (!skill->effectName.empty()) EXPECT_TRUE(skillEffects.contains(skill->effectName)) << card->cardId;
      if (!skill->effectName2.empty()) {
        // The second effect may come from either folder, while the first has to be a skill effect.
        EXPECT_TRUE(skillEffects.contains(skill->effectName2) || summonEffects.contains(skill->effectName2))
            << card->cardId;
      }
    }
  }
  // Champion skills are not in the card list, so the effects that they name are read from their
  // templates.
  for (const std::string& id : PackedBundles().at("champions")->Ids(AssetKind::Templates)) {
    const Template skill = PackedBundles().at("champions")->LoadTemplate(id);
    for (const auto& [component, fields] : skill->root["components"].Entries()) {
      if (const std::string name = fields["effectName"].String(); !name.empty())
        EXPECT_TRUE(skillEffects.contains(name)) << id;
    }
  }

  // Each nature has its blow, its blessing and its arrival; an arrival is heard as the pawn lands.
  for (const CardData::Nature nature : EnumValues<CardData::Nature>()) {
    // Count closes the enum and is no nature, so no effect bears its name.
    if (nature == CardData::Nature::Count) continue;
    const std::string name(EnumName(nature));
    EXPECT_TRUE(skillEffects.contains(name + "Bolt")) << name;
    EXPECT_TRUE(skillEffects.contains(name + "Blessing")) << name;
    EXPECT_TRUE(summonEffects.contains(name + "Arrival")) << name;
  }
  // Gathered from all bundles, since the sound that an effect names need not lie in the effect's
  // own bundle.
  const Names sounds = PackedNames(AssetKind::Sounds);
  for (const auto& [bundleName, bundle] : PackedBundles()) {
    for (const std::string& id : bundle->Ids(AssetKind::Templates)) {
      if (!id.starts_with("vfx/skill/")) continue;
      Names played;
      CollectSounds(bundle->LoadTemplate(id)->root, played);
      // The loop below would pass an effect that names no sound at all, so that is checked first.
      EXPECT_FALSE(played.empty()) << id;
      for (const std::string& sound : played) EXPECT_TRUE(sounds.contains(sound)) << id << " plays " << sound;
    }
  }
}

}  // namespace
}  // namespace gemward
