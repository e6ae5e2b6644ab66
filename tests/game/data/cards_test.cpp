/*
 * Checks the card, champion and deck data, first on values built by hand and then on the packed
 * content. The plain tests need no world. Those on the CardsTest fixture start with the content
 * loaded, add or change entries in the shared managers, and ask the managers or a deck for the
 * outcome. Deck rules look up cards, champions and limits in those managers, so a test must
 * register its own before it asks for a verdict.
 */
#include <set>

#include "engine/assets/localization.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/decks/deck_info.h"
#include "game/data/managers_test.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

using Nature = CardData::Nature;
using State = DeckInfo::DeckReadyState;
using Ids = std::vector<std::string>;
using testing::ElementsAre;

TEST(CardDataTest, SkillParametersAreReadInTheirOwnSpelling) {
  // Texts are matched exactly as the content spells them, which differs from the enumerator here:
  // "Solider" is read as Soldier, while "Soldier" gives None. Bringing the two into line would
  // change which skills apply.
  EXPECT_EQ(CardData::StringToRace("Solider"), CardData::Race::Soldier);
  EXPECT_EQ(CardData::StringToRace("Alpha"), CardData::Race::Alpha);
  for (const char* text : {"Soldier", "Spell", "Count", ""})
    EXPECT_EQ(CardData::StringToRace(text), CardData::Race::None) << text;
  EXPECT_EQ(CardData::StringToSkillKeyword("Discarded"), CardData::SkillKeyword::Discarded);
  EXPECT_EQ(CardData::StringToSkillKeyword("WarSong"), CardData::SkillKeyword::None);
  // The fallbacks differ: an empty nature counts as White, whereas an unread race, keyword or type
  // becomes None. "Magic" is not a type text even though the enum has a Magic value.
  EXPECT_EQ(CardData::StringToNature(""), Nature::White);
  EXPECT_EQ(CardData::StringToType("Magic"), CardData::Type::None);
  EXPECT_EQ(CardData::TypeToString(CardData::Type::None), "");
}

// The flag hasSkill outranks the list. While it is false the two skills are ignored and the
// lookups give null and -1. Once it is set, the main skill of "pair" is found at index 1, its
// place in skillList.
TEST(CardDataTest, SkillsCountOnlyWhileTheCardHasSkills) {
  const auto chosen = std::make_shared<SkillData>(SkillData{
      .selectMethod = SkillData::SelectMethod::Choose, .skillGroupName = "pair", .isSkillGroupMain = true});
  CardData card{.skillList = {std::make_shared<SkillData>(SkillData{.skillGroupName = "pair"}), chosen}};
  EXPECT_FALSE(card.GetChooseTargetSkill());
  EXPECT_EQ(card.GetSkillGroupMainIndex("pair"), -1);
  card.hasSkill = true;
  EXPECT_EQ(card.GetChooseTargetSkill(), chosen);
  EXPECT_EQ(card.GetSkillGroupMainIndex("pair"), 1);
}

// A changed name leaves the fingerprint alone, and a changed skill parameter alters it. A field
// that affects play has to go into the fingerprint, or two cards that act differently would look
// equal.
TEST(CardDataTest, TheFingerprintFollowsWhatTheCardDoes) {
  const auto card = [](std::string name, std::string parameters) {
    return CardData{.name = name,
                    .skillList = {std::make_shared<SkillData>(SkillData{.actionInfo = parameters})}}
        .EncryptString();
  };
  EXPECT_EQ(card("a", "1").size(), 28);
  EXPECT_EQ(card("a", "1"), card("b", "1"));
  EXPECT_NE(card("a", "1"), card("a", "2"));
}

// A look without sprites must give an empty sprite for each part, even for a rarity and nature set
// to real values, instead of reading past the end of an empty list.
TEST(CardDataTest, ALookThatLacksASpriteShowsNothingThere) {
  const CardVisualData look;
  const CardData card{.rarity = CardData::Rarity::Mythic, .nature = Nature::Violet};
  EXPECT_FALSE(look.Frame(card) || look.Flag(card) || look.PreviewFlag(card) || look.Mana(card.nature) ||
               look.RarityIcon(card.rarity));
}

TEST(SkillDataTest, AMoveNamesTheGroupOnlyWhenThereIsOne) {
  SkillData skill{
      .triggerType = TriggerType::DeathEcho, .action = SkillAction::OneOffBuffByHand, .effectName = "x"};
  // The whole text is compared, so the order of the keys and the numbers behind the enums are
  // fixed: OneOffBuffByHand has to stay 144 and DeathEcho 20. Inserting an enumerator before
  // either would break this.
  EXPECT_EQ(ToText(skill.ToJson()), R"({"sel":0,"a":144,"vfx":"x","vfx2":"","triggerType":20})");
  skill.skillGroupName = "g";
  // The two group keys go between "a" and "vfx", and the flag is written even when false.
  EXPECT_THAT(ToText(skill.ToJson()),
              testing::HasSubstr(R"("a":144,"skillGroup":"g","isSkillGroupMain":false,"vfx")"));
}

class CardsTest : public ManagersTest {
 protected:
  CardsTest() { LoadStartUpData(); }

  static CardDataManager& cards() { return *CardDataManager::instance; }
};

// The minion comes last although it costs 0, because the type is compared before the cost. By
// character codes "r_10" would precede "r_1_g", as '0' is 48 and '_' is 95, and "C" would precede
// "b". The expected order has both the other way round.
TEST_F(CardsTest, ListsPutSpellsFirstAndThenGoByCostAndId) {
  const auto card = [](std::string id, CardData::Type type, int cost) {
    return std::make_shared<const CardData>(CardData{.cardId = id, .cardType = type, .cost = cost});
  };
  using enum CardData::Type;
  Ids ids;
  for (const CardDataPtr& sorted : CardDataManager::SortCardsData(
           {card("m", Minion, 0), card("C", Magic, 2), card("b", Magic, 2), card("r_10", Magic, 1),
            card("R_1_g", Magic, 1), card("r_1_g", Magic, 1)}))
    ids.push_back(sorted->cardId);
  // Ids go as a reader orders them, not by their character codes: signs before digits, case last.
  EXPECT_THAT(ids, ElementsAre("r_1_g", "R_1_g", "r_10", "b", "C", "m"));
}

TEST_F(CardsTest, AnAddedCardIsThisClientsAloneAndGoesWithTheRelease) {
  const CardDataPtr first = cards().AddCardData({.cardId = "added"});
  // A second card with an id already present is dropped, so the pointer handed out first stays the
  // one that lookups return.
  cards().AddCardData({.cardId = "added", .cost = 9});
  EXPECT_EQ(cards().GetCardDataById("added"), first);
  // The release empties the whole list, loaded cards included. Loading again brings back the
  // packed cards but not the added one.
  bundles().ReleaseResources();
  EXPECT_TRUE(cards().GetAllCardDataList().empty());
  LoadStartUpData();
  EXPECT_FALSE(cards().GetCardDataById("added"));
  EXPECT_TRUE(cards().GetCardDataById("r_1_g")->isGoldCard);
}

TEST_F(CardsTest, EveryCardHasItsPicturesAndWords) {
  Await(bundles().DownloadOrLoadAssetBundle(CardDataManager::kImageBundle));
  for (const CardDataPtr& card : cards().GetAllCardDataList()) {
    Sprite picture;
    // No time passes between the request and the check, so with the image bundle already loaded
    // the answer has to arrive within the call. The callback also writes to a local of this round,
    // which would be gone if it came later.
    cards().LoadAndCacheInGameCardImage(*card, cards(), [&](Sprite loaded) { picture = loaded; });
    const CardVisualData& look = *cards().cardVisualData;
    EXPECT_TRUE(picture && look.Frame(*card) && look.Flag(*card) && look.Mana(card->nature)) << card->cardId;
    for (const std::string& term : {card->NameTerm(), card->SkillTerm(), card->StoryTerm()})
      EXPECT_TRUE(Localization::Get().Find(term)) << term;
  }
}

// Four requests give three answers. The two for the same missing picture are both answered with
// null, as is the gold layer, while the icon's owner is destroyed before the world runs and its
// callback stays silent.
TEST_F(CardsTest, EveryRequestForAPictureEndsUnlessItsOwnerIsGone) {
  std::vector<bool> answers;
  const auto note = [&](const auto& asset) { answers.push_back(asset != nullptr); };
  const CardData missing{.id = -9999};
  Node& screen = Node::Create("Screen");
  cards().LoadAndCacheInGameCardImage(missing, cards(), note);
  cards().LoadAndCacheInGameCardImage(missing, cards(), note);
  cards().LoadAndCacheGoldCardLayerImage(missing, cards(), note);
  cards().LoadAndCacheCardIcon(*cards().GetCardDataById("r_1"), screen, note);
  screen.DestroyImmediate();
  world.Run(1);
  EXPECT_THAT(answers, ElementsAre(false, false, false));
}

// A dust value of 100 makes a plain card cost 400, four times as much, and the gold one 800.
TEST_F(CardsTest, CraftingAGoldCardCostsTwice) {
  ConfigDataManager::instance->rarityDustDic[CardData::Rarity::UltraRare] = 100;
  EXPECT_EQ(cards().GetCraftNeedDustByCardData({.rarity = CardData::Rarity::UltraRare}), 400);
  EXPECT_EQ(cards().GetCraftNeedDustByCardData({.isGoldCard = true, .rarity = CardData::Rarity::UltraRare}),
            800);
}

TEST_F(CardsTest, APlayersChampionServesABotOfTheSameId) {
  ChampionsData players, bots;
  players.championsData = {{.id = "shared", .manaBaseCost = 1}};
  bots.championsData = {{.id = "shared", .manaBaseCost = 2}, {.id = "bot"}};
  ChampDataManager& champions = *ChampDataManager::instance;
  champions.Init(players, &bots);
  EXPECT_EQ(champions.GetChampionDataById("shared")->manaBaseCost, 1);
  EXPECT_TRUE(champions.GetChampionDataById("bot"));
  // The full list holds the players' champions alone. "bot" can be found by its id but is not
  // listed.
  EXPECT_EQ(champions.GetAllChampionDataList().size(), 1);
}

TEST_F(CardsTest, EverySampleDeckCanBePlayedAndEveryChampionHasOne) {
  std::set<std::string> championsWithDecks;
  for (const JsonView deck : JsonView(PackedServerContent())["sample_decks"]["decks"].Items()) {
    DeckInfo info{.champId = deck["champId"].String()};
    // The content stores a number of copies per card id, while a deck lists each copy, so an id
    // with 3 copies becomes three equal entries.
    for (const auto& [cardId, copies] : deck["cards"].Entries())
      info.deckCardsId.insert(info.deckCardsId.end(), copies.Int(), std::string(cardId));
    EXPECT_EQ(info.IsDeckReadyToPlay(), State::Ready) << deck["deckId"].String();
    championsWithDecks.insert(info.champId);
  }
  for (const ChampionDataPtr& champion : ChampDataManager::instance->GetAllChampionDataList())
    EXPECT_TRUE(championsWithDecks.contains(champion->id)) << champion->id;
  // Without a lower bound the test would also pass on empty lists, where neither loop checks
  // anything.
  EXPECT_GE(championsWithDecks.size(), 9);
}

TEST_F(CardsTest, ADeckIsRefusedForTheFirstRuleThatItBreaks) {
  GameConfigData::Get().maxCardInDeck = 4;
  const std::pair<const char*, Nature> known[] = {
      {"r", Nature::Red},    {"r_g", Nature::Red},    {"b", Nature::Blue},      {"g", Nature::Green},
      {"v", Nature::Violet}, {"banned", Nature::Red}, {"banned_g", Nature::Red}};
  for (const auto& [id, nature] : known) cards().AddCardData({.cardId = id, .nature = nature});
  cards().disableCardList = {"banned"};
  ChampDataManager::instance->disableChampList = {"retired"};
  // With red as the main nature and room for two natures out of three, a deck can break the main,
  // the allowed or the maximum rule separately.
  ChampDataManager::instance->AddChampionData({.id = "c",
                                               .mainNature = {Nature::Red},
                                               .natureCanUse = {Nature::Red, Nature::Blue, Nature::Green},
                                               .noOfNature = 2});

  // Several decks break more than one rule, which fixes the order of the checks. "retired" with no
  // cards reports the champion and not the amount. Four copies of "banned", gold and plain counted
  // together, report the copies and not the ban. Red, blue, green and violet report the violet
  // card before the excess of natures. The ban itself goes by exact id, so "banned_g" may be
  // played.
  const std::tuple<const char*, Ids, State> cases[] = {
      {"c", {"r", "r", "r_g", "b"}, State::Ready},
      {"c", {"banned_g", "r", "r", "b"}, State::Ready},
      {"retired", {}, State::DisableChampion},
      {"c", {"r"}, State::InvalidAmount},
      {"c", {"banned", "banned", "banned_g", "banned_g"}, State::InvalidCardAmount},
      {"champ_3", {"r", "r_g", "b", "g"}, State::ChampProphetDuplicateCard},
      {"c", {"banned", "r", "r", "b"}, State::DisableCardId},
      {"c", {"b", "b", "b", "g"}, State::InValidMainNature},
      {"c", {"r", "b", "g", "v"}, State::InValidNature},
      {"c", {"r", "r", "b", "g"}, State::InValidMaxNature},
      {"c", {"r", "r", "r", "unknown"}, State::InValidNature},
      {"unknown", {"r", "r", "r", "b"}, State::InValidNature},
  };
  for (const auto& [champion, ids, expected] : cases)
    EXPECT_EQ((DeckInfo{.champId = champion, .deckCardsId = ids}.IsDeckReadyToPlay()), expected)
        << champion << testing::PrintToString(ids);
}

TEST_F(CardsTest, ADeckKeepsItsStoredCountsUntilItIsRecounted) {
  // The stored counts deliberately disagree with the three cards, so a silent recount would show.
  // The text must come back unchanged, which also fixes the order of the keys.
  const std::string stored =
      R"({"dataVersion":1,"deckId":"d","champId":"c","deckName":"N","deckCardsId":["r_1","r_1_g","gone"],)"
      R"("redCardCount":9,"blueCardCount":1,"greenCardCount":2,"yellowCardCount":3,"violetCardCount":4,"whiteCardCount":5,"isSampleDeck":true})";
  const Json json = ParseJson(stored).value();
  DeckInfo deck = DeckInfo::FromJson(json);
  deck.UpdateDataVersion(false);
  EXPECT_EQ(ToText(deck.ToJson()), stored);
  deck.UpdateDataVersion(true);
  // The counts run red, blue, green, yellow, violet, white. The plain and the gold card make 2
  // red, and "gone", which no card has, adds to none.
  EXPECT_THAT(deck.cardCounts, ElementsAre(2, 0, 0, 0, 0, 0));
}

}  // namespace
}  // namespace gemward
