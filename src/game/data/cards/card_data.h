#pragma once

#include "game/data/cards/skill_data.h"
#include "net/decks.h"

namespace gemward {

// The definition of one card. It never changes once it is loaded.
struct CardData {
  enum class Type { None = -1, Magic, Minion, Count };
  enum class Rarity { Common, Rare, SuperRare, UltraRare, Legendary, Mythic, Count };
  enum class Nature { Red, Blue, Green, Yellow, Violet, White, Count };
  enum class CardNatureGroup { Red, Blue, Green, Yellow, Violet, White, Others, Count };
  enum class Race {
    None,
    Mecha,
    Dragon,
    Dragonborn,
    Plant,
    Beast,
    Human,
    Elf,
    Fairy,
    Monster,
    Angel,
    Knight,
    Mage,
    Scientist,
    Assassin,
    Valkyrie,
    Soldier,
    Merchant,
    Adventurer,
    Fighter,
    Resistance,
    Insect,
    Elemental,
    Goblin,
    Mafia,
    Spell,
    Origins,
    Relic,
    All,
    Firebird,
    Omega,
    Alpha,
    Count
  };
  enum class SkillKeyword {
    None,
    SummonTrigger,
    DeathTrigger,
    ShieldTrigger,
    Dash,
    Blocker,
    ManaCharger,
    Breaker,
    LightSeal,
    WarSong,
    Assassin,
    Active,
    Evolve,
    Insight,
    Blank,
    Burn,
    EvolveSpecial,
    Gut,
    Stealth,
    Discarded,
    Count
  };

  static constexpr int kNatureCount = static_cast<int>(Nature::Count);
  // What a gold copy's id has after its card's.
  static constexpr std::string_view kGoldSuffix = net::kGoldCardSuffix;

  // The forms that skill parameters use. A value without one gives the empty text.
  static std::string TypeToString(Type type);
  static std::string RarityToString(Rarity rarity);
  static std::string NatureToString(Nature nature);
  static std::string NatureToString(CardNatureGroup group);
  static std::string RaceToString(Race race);
  static std::string SkillKeywordToString(SkillKeyword keyword);
  // Any other text gives None, Common or White. Soldier is read from "Solider".
  static Type StringToType(std::string_view text);
  static Nature StringToNature(std::string_view text);
  static Race StringToRace(std::string_view text);
  static SkillKeyword StringToSkillKeyword(std::string_view text);

  // The id that a card and its gold copy share.
  static std::string BaseId(std::string cardId);

  static std::string KeywordTerm(SkillKeyword keyword);
  static std::string KeywordDescriptionTerm(SkillKeyword keyword);
  std::string NameTerm() const;
  std::string SkillTerm() const;
  std::string StoryTerm() const;
  // Translated.
  std::string RaceLine() const;
  // What follows "card_" and "icon_" in the names of its pictures.
  std::string ArtNumber() const;

  // These find nothing while `hasSkill` is false.
  bool CheckContainSkillAction(SkillData::Action action) const;
  bool ContainSkillTriggerType(TriggerType type) const;
  SkillDataPtr GetChooseTargetSkill() const;
  // -1 when the group has no main skill.
  int GetSkillGroupMainIndex(std::string_view groupName) const;

  // Without the hit effect. The skills are shared.
  CardData GetCopy() const;
  // A fingerprint of what the card does in play.
  std::string EncryptString() const;

  void Describe(Binder& binder);

  bool collectable = true;
  int id = 0;  // names its art and its terms
  int expansionNo = 0;
  std::string cardId;  // its key everywhere else
  std::string name;
  bool isGoldCard = false;
  Rarity rarity = Rarity::Common;
  Type cardType = Type::Magic;
  Race race0 = Race::None;
  Race race1 = Race::None;
  Nature nature = Nature::Red;
  int cost = 0;
  int power = 0;
  int health = 0;
  std::string desc;
  std::string story;
  std::string onHitVFXName;
  std::string overrideSummonVfx;  // for VFXManager::GetSummonVFXTemplate
  bool hasInsightfulVal = false;
  bool hasSkillKeyword = false;
  std::vector<SkillKeyword> skillKeywords;
  bool hasSkill = false;
  std::vector<SkillDataPtr> skillList;
};

using CardDataPtr = std::shared_ptr<const CardData>;

}  // namespace gemward
