/*
 * Turns the short entry of a card or champion into its full definition, and adds the terms,
 * pictures and data that go with it. Fields that only steer the work, such as `kind` and `figure`,
 * are taken out on the way. The order therefore matters: terms and pictures each replace part of
 * the entry, and the definition is made last from what remains. The lists of cards and champions
 * build up alongside.
 */
#include "packer/assets/roster.h"

#include <cctype>

#include "packer/assets/terms.h"
#include "packer/media/painter.h"
#include "packer/source/content_error.h"
#include "packer/source/variables.h"

namespace gemward::packer {
namespace {

// A skill's lists of tests, each with the flag that says that the list is empty.
constexpr std::pair<std::string_view, std::string_view> kSkillFilters[] = {
    {"skillTriggerCategories", "notBySkillTriggerCategory"},
    {"targetConditions", "hasNoTargetCondition"},
    {"skillConditions", "hasNoCondition"},
    {"actionCategories", "NotByCategory"},
};

std::string Lowered(std::string text) {
  // std::tolower is undefined for a negative char, hence the cast to unsigned.
  for (char& letter : text) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  return text;
}

// Fields such as `actionInfo` are texts of comma-separated values, which authors may write as numbers or
// lists.
Fields WithInfoTexts(const Json& value, std::string_view place) {
  const Fields authored(value, place);
  // A second copy to write to, so that the loop does not change the object it walks.
  Fields fields = authored;
  for (const auto& [key, info] : authored.values()) {
    if (!key.ends_with("Info")) continue;
    std::vector<std::string> parts;
    // A lone value counts as a list of one: [1, 2] becomes "1,2" and 3 becomes "3".
    for (const Json& part : info.is_array() ? info.get_array() : JsonArray(1, info))
      parts.push_back(ScalarText(part));
    fields.Set(key, Json(fmt::to_string(fmt::join(parts, ","))));
  }
  return fields;
}

}  // namespace

void CompleteSkills(Fields& card) {
  JsonArray skills;
  bool hasInsight = false;
  for (const Json& authored : card.List("skillList")) {
    Fields skill = WithInfoTexts(authored, card.place());
    for (const auto& [list, isEmptyFlag] : kSkillFilters) {
      JsonArray tests;
      for (const Json& test : skill.List(list)) tests.push_back(WithInfoTexts(test, skill.place()).values());
      // For an empty list neither the list nor its flag is written; a single test is enough to set
      // the flag to false by default.
      if (tests.empty()) continue;
      skill.Set(list, std::move(tests));
      skill.SetDefault(isEmptyFlag, false);
    }
    hasInsight |= !skill.List("insightIndicatorList").empty();
    skills.push_back(skill.values());
  }
  card.SetDefault("hasInsightfulVal", hasInsight);
  card.SetDefault("hasSkillKeyword", !card.List("skillKeywords").empty());
  // Must be worked out before `skills` is moved from below. AddCardTerms reads this flag later.
  card.SetDefault("hasSkill", !skills.empty());
  card.Set("skillList", std::move(skills));
}

void Roster::AddCard(const std::string& cardId, Fields card) {
  const int id = static_cast<int>(card.Number("id"));
  names_.Claim(fmt::format("the card number {}", id), card.place());
  const std::string kind = card.Text("kind", "collectable");
  if (kind != "collectable" && kind != "token" && kind != "scripted")
    throw ContentError(card.place(), "`kind` is collectable, token or scripted");
  card.Take("kind");

  card.Set("cardId", Json(cardId));
  card.SetDefault("collectable", kind == "collectable");
  card.SetDefault("cardType", card.Has("health") ? "Minion" : "Magic");
  card.SetDefault("rarity", "Common");
  card.Set("isGoldCard", false);
  CompleteSkills(card);
  AddCardTerms(cardId, id, card);
  // Card 7 has the art number 7, and card -12 has S12.
  const std::string artNumber = id > 0 ? std::to_string(id) : fmt::format("S{}", -id);
  AddPictures("cards", artNumber, card.Text("nature"), card, {});

  AddCardDefinition(card);
  // A collectable or token card ends up as two definitions, such as wolf and wolf_g, which share
  // their number, terms and pictures. A scripted card has just the one.
  if (kind == "scripted") return;
  card.Set("cardId", Json(cardId + "_g"));
  card.Set("isGoldCard", true);
  AddCardDefinition(card);
}

void Roster::AddCardTerms(const std::string& cardId, int id, Fields& card) {
  // Card 12 gets Card/12_Name and Card/12_Skill, but the cardId tutorial_wolf gives
  // Tutorial/Card_tutorial_wolf_Name. The story's term goes by the number in both cases.
  const bool isTutorial = cardId.find("tutorial") != std::string::npos;
  const std::string stem = isTutorial ? "Tutorial/Card_" + cardId : fmt::format("Card/{}", id);
  const Json blank = JsonArray(terms_.languages().size(), Json(""));
  // A card with a skill must bring its `rule`, and a collectable one its `story`. For others a
  // blank text in each language stands in, so that `add` does not throw.
  if (!card.Flag("hasSkill")) card.SetDefault("rule", blank);
  if (!card.Flag("collectable")) card.SetDefault("story", blank);
  const auto add = [&](const std::string& term, std::string_view key) {
    if (!card.Has(key)) throw ContentError(card.place(), "{} needs a `{}`", cardId, key);
    // Taking the key drops the authored texts, so the definition holds only what the terms give
    // back, with `rule` turned into `desc`.
    return Json(terms_.Add(term, card.Take(key), card.place()));
  };
  card.Set("name", add(stem + "_Name", "name"));
  card.Set("desc", add(stem + "_Skill", "rule"));
  card.Set("story", add(fmt::format("CardStory/CardStory_{}_Text", id), "story"));
}

void Roster::AddCardDefinition(const Fields& card) {
  const std::string cardId = card.Text("cardId");
  // One value serves both the list of cards and the data asset. The bundle carddata has to be
  // declared, or Catalog::Add throws.
  cards_.push_back(WithoutPlaces(card.values()));
  catalog_.AddData("cards/" + cardId, "carddata", card.place(),
                   {{"name", cardId}, {"type", "CardDataObject"}, {"cardData", cards_.back()}});
}

void Roster::AddChampion(const std::string& id, Fields champion) {
  const bool isBot = champion.Flag("bot");
  champion.Take("bot");
  champion.Set("id", Json(id));

  const Fields texts(champion.Take("text"), champion.place());
  if (!texts.Has("Name")) throw ContentError(champion.place(), "{} needs a `Name` under `text`", id);
  // Each text becomes a term, such as Hero/knight_Name, but only `Name` and `Skill` also fill a
  // field of the champion.
  for (const auto& [key, text] : texts.values()) {
    const std::string english =
        terms_.Add(fmt::format("Hero/{}_{}", id, std::string_view(key)), text, texts.place());
    if (key == "Name") champion.Set("name", Json(english));
    if (key == "Skill") champion.Set("champSkillDesc", Json(english));
  }

  const JsonArray natures = champion.List("mainNature");
  // The pictures go by the first nature alone, or by White when the list is empty.
  const std::string nature = natures.empty() ? "White" : ScalarText(natures.front());
  const std::string skillFigure = champion.Text("skillFigure");
  champion.Take("skillFigure");
  AddPictures("champions", id, nature, champion, {{"skillFigure", skillFigure}});
  (isBot ? botChampions_ : champions_).push_back(WithoutPlaces(champion.values()));
}

// The lists are copied as they stand, so a champion added after this call would be in neither
// asset.
void Roster::AddChampionLists() {
  const auto add = [&](const std::string& name, const JsonArray& list) {
    catalog_.AddData("champions/" + name, "champions", "content/champions",
                     {{"name", name}, {"type", "ChampionsData"}, {"championsData", list}});
  };
  add("ChampsData", champions_);
  add("BotChampsData", botChampions_);
}

void Roster::AddPictures(std::string_view group, const std::string& key, std::string_view nature,
                         Fields& entry, JsonObject variables) {
  // Cards and champions go through the same `names_`, so one figure cannot serve two entries. A
  // champion's `skillFigure` is not claimed.
  names_.Claim("the figure " + painter_.figures().Resolve(entry.Text("figure"), entry.place()),
               entry.place());
  variables["figure"] = entry.Take("figure");
  variables["key"] = key;
  Fields adjustments(WithoutPlaces(entry.Take("art")), entry.place());
  adjustments.SetDefault("nature", Json(Lowered(std::string(nature))));

  const Json recipes = WithoutPlaces(Substitute(pictures_.Map(group).values(), variables));
  for (const auto& [id, authored] : recipes.get_object()) {
    Fields shared(authored, entry.place());
    // The recipe's `fields` names the fields of the entry that take this picture's id by default.
    // It is removed next, so that it does not reach the painter.
    for (const Json& field : shared.List("fields")) entry.SetDefault(ScalarText(field), Json(id));
    shared.Take("fields");
    // Each recipe starts from a fresh copy of the adjustments, and the shared recipe only fills
    // the gaps: a 2 under the entry's `art` beats a shared 1.
    Fields recipe = adjustments;
    recipe.SetDefaults(shared);
    painter_.AddRecipe(std::string(id), std::move(recipe), catalog_);
  }
}

}  // namespace gemward::packer
