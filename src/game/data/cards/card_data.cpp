/*
 * Turns a card's enums into text and back, builds the keys of its translations and pictures,
 * searches its skills, and reads it from its asset. One table per enum serves both directions, so
 * each has to keep the order of its enum in the header. The skill queries all go through FindSkill
 * and differ only in their test.
 */
#include "game/data/cards/card_data.h"

#include "engine/assets/binder.h"
#include "game/data/cards/fingerprint.h"
#include "game/data/cards/text_forms.h"

namespace gemward {

namespace {

// Magic is written "Spell". None is -1 and has no place in the table.
constexpr std::string_view kTypes[] = {"Spell", "Minion"};
constexpr std::string_view kRarities[] = {"Common",     "Rare",      "Super Rare",
                                          "Ultra Rare", "Legendary", "Mythic"};
constexpr std::string_view kNatures[] = {"Red", "Blue", "Green", "Yellow", "Violet", "White"};
// None at 0 and WarSong at 9 hold empty texts to keep the later entries in place. The text
// "WarSong" is therefore read as None.
constexpr std::string_view kKeywords[] = {
    "",         "Summon-Trigger", "Death-Trigger", "Shield-Trigger", "Dash",
    "Blocker",  "Mana-Charger",   "Breaker",       "LightSeal",      "",
    "Assassin", "Active",         "Evolve",        "Insight",        "Blank",
    "Burn",     "EvolveSpecial",  "Gut",           "Stealth",        "Discarded"};

// Gives the index of the first skill that passes the test, or -1. Since `hasSkill` is part of the
// loop's condition, a filled list is not searched while it is false.
template <class Test>
int FindSkill(const CardData& card, Test test) {
  for (int i = 0; card.hasSkill && i < std::ssize(card.skillList); ++i) {
    if (test(*card.skillList[i])) return i;
  }
  return -1;
}

// Tutorial cards are recognised by their cardId and keyed by it, others by their number. A card
// with id 12 has the stem "Card/12" and so the name term "Card/12_Name".
std::string TermStem(const CardData& card) {
  const bool isTutorialCard = card.cardId.find("tutorial") != std::string::npos;
  return isTutorialCard ? "Tutorial/Card_" + card.cardId : fmt::format("Card/{}", card.id);
}

std::string RaceName(CardData::Race race) { return Translate("Race/" + EnumName(race)); }

}  // namespace

std::string CardData::TypeToString(Type type) { return TextOf(type, kTypes); }
std::string CardData::RarityToString(Rarity rarity) { return TextOf(rarity, kRarities); }
std::string CardData::NatureToString(Nature nature) { return TextOf(nature, kNatures); }
std::string CardData::SkillKeywordToString(SkillKeyword keyword) { return TextOf(keyword, kKeywords); }

// The groups share the natures' table because both enums begin with the same six values. Others is
// 6, past the last entry, and so has no text either.
std::string CardData::NatureToString(CardNatureGroup group) {
  return group == CardNatureGroup::White ? "" : TextOf(group, kNatures);
}

std::string CardData::RaceToString(Race race) {
  // None passes this test and gives its own name. Only Spell and values outside the enum give the
  // empty text.
  return race >= Race::None && race < Race::Count && race != Race::Spell ? EnumName(race) : "";
}

CardData::Type CardData::StringToType(std::string_view text) { return ValueOf(text, kTypes, Type::None); }

CardData::Nature CardData::StringToNature(std::string_view text) {
  return ValueOf(text, kNatures, Nature::White);
}

CardData::SkillKeyword CardData::StringToSkillKeyword(std::string_view text) {
  return ValueOf(text, kKeywords, SkillKeyword::None);
}

CardData::Race CardData::StringToRace(std::string_view text) {
  // Cards spell it this way.
  if (text == "Solider") return Race::Soldier;
  const Race race = EnumFromName<Race>(text).value_or(Race::None);
  // The spelling "Soldier" is refused, as only the one above counts. "Spell" names a race but has
  // no text, so it gives None too.
  return race == Race::Soldier || RaceToString(race).empty() ? Race::None : race;
}

std::string CardData::BaseId(std::string cardId) { return net::BaseCardId(std::move(cardId)); }

std::string CardData::KeywordTerm(SkillKeyword keyword) {
  return "SkillKeyword/keyword_" + EnumName(keyword);
}
std::string CardData::KeywordDescriptionTerm(SkillKeyword keyword) { return KeywordTerm(keyword) + "_desc"; }
std::string CardData::NameTerm() const { return TermStem(*this) + "_Name"; }
std::string CardData::SkillTerm() const { return TermStem(*this) + "_Skill"; }
std::string CardData::StoryTerm() const { return fmt::format("CardStory/CardStory_{}_Text", id); }
// An id of 12 gives "12", -3 gives "S3" and 0 gives "S0".
std::string CardData::ArtNumber() const { return id > 0 ? std::to_string(id) : fmt::format("S{}", -id); }

std::string CardData::RaceLine() const {
  // A spell shows the race Spell, whatever its race fields hold.
  if (cardType == Type::Magic) return RaceName(Race::Spell);
  return race1 == Race::None ? RaceName(race0) : RaceName(race0) + "/" + RaceName(race1);
}

bool CardData::CheckContainSkillAction(SkillData::Action action) const {
  return FindSkill(*this, [&](const SkillData& skill) { return skill.action == action; }) >= 0;
}

bool CardData::ContainSkillTriggerType(TriggerType type) const {
  return FindSkill(*this, [&](const SkillData& skill) { return skill.triggerType == type; }) >= 0;
}

SkillDataPtr CardData::GetChooseTargetSkill() const {
  const int index = FindSkill(
      *this, [](const SkillData& skill) { return skill.selectMethod == SkillData::SelectMethod::Choose; });
  // When several skills let the player choose, the first in the list is taken.
  return index < 0 ? nullptr : skillList[index];
}

int CardData::GetSkillGroupMainIndex(std::string_view groupName) const {
  return FindSkill(*this, [&](const SkillData& skill) {
    return skill.isSkillGroupMain && skill.skillGroupName == groupName;
  });
}

CardData CardData::GetCopy() const {
  CardData copy = *this;
  copy.onHitVFXName.clear();
  return copy;
}

std::string CardData::EncryptString() const {
  // The values go in without names, so their order matters, and moving one changes the
  // fingerprint's input. Names, texts, rarity and the numeric id are left out, so editing those
  // does not affect it. A gold copy still differs from its card through its cardId.
  JsonArray values = {
      cardId, EnumName(cardType), EnumName(race0), EnumName(race1), EnumName(nature), cost, power, health};
  for (const SkillKeyword keyword : skillKeywords) values.emplace_back(EnumName(keyword));
  for (const SkillDataPtr& skill : skillList) values.push_back(skill->GetEncryptObjectList());
  return Fingerprint(values);
}

void CardData::Describe(Binder& binder) {
  FIELDS(collectable, id, expansionNo, cardId, name, isGoldCard, rarity, cardType, race0, race1, nature);
  FIELDS(cost, power, health, desc, story, onHitVFXName, overrideSummonVfx);
  FIELDS(hasInsightfulVal, hasSkillKeyword, skillKeywords, hasSkill);
  // skillList holds pointers, so the skills are read by value first and then moved into shared
  // objects. They are appended, which means that the list has to be empty beforehand.
  std::vector<SkillData> skills;
  binder.Field("skillList", skills);
  for (SkillData& skill : skills) skillList.push_back(std::make_shared<SkillData>(std::move(skill)));
}

}  // namespace gemward
