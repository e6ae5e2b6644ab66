/*
 * Checks cards in the hand and on their faces: when they light up, whom they may target, what cost
 * and stats they show, and how they lie, move and load their pictures. Most tests run against a
 * bot and call Card, the hand or the match directly, then settle the duel or run the world so that
 * moves and loads can finish. Only the aura on the hand is played in several duel forms. The face
 * tests need a duel just for the loaded content, and create faces from templates.
 */
#include "engine/assets/assets.h"
#include "engine/assets/localization.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_face.h"
#include "game/cards/face/card_for_ui.h"
#include "game/cards/face/card_texts.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Highlight = Card::HighlightState;

// Reads the cost that the player sees, which can differ from cardManaVal while a discount is on or
// the value is negative.
const Text& CostText(const Card& card) { return *card.cardFace->activeStats().cardMana; }

TEST(CardTest, WhatCanBePlayedLightsUp) {
  // Braces are doubled because this text passes through fmt to receive the race. The next one is
  // used as it stands and has single braces.
  const std::string evolve =
      "{{action: Evolve, selectMethod: Choose, targetCount: 1, side: My, target: MinionOnly, "
      "targetConditions: "
      "[{{targetCompareParam: Race, targetCompareOp: EqualTo, targetInfo: {}}}]}}";
  const std::string ifFewShields =
      "{triggerType: CardPlay_ThatMinion, action: Draw, actionInfo: 1, skillConditions: [{compareItem: "
      "Shield, "
      "compareOp: SmallerThan, compareInfo: 2}]}";
  // Two gems pay for a cost of 2 but not 3, and fillers do not provide Blue. A minion with 0
  // health stays dark by itself, yet lights up when its Evolve finds the Dragon on the board. An
  // Evolve that wants a Plant finds none and keeps even a 1/1 dark. With no shields, fewer than 2
  // is met, which earns the stronger highlight.
  const std::pair<Piece, Highlight> cases[] = {
      {Minion(1, 1).Cost(2), Highlight::Usable},
      {Minion(1, 1).Cost(3), Highlight::None},
      {Minion(1, 1).Of(CardData::Nature::Blue), Highlight::None},
      {Minion(1, 0), Highlight::None},
      {Minion(1, 0).Skill(fmt::format(fmt::runtime(evolve), "Dragon")), Highlight::UsableAndMeetCondition},
      {Minion(1, 1).Skill(fmt::format(fmt::runtime(evolve), "Plant")), Highlight::None},
      {Minion(1, 1).Skill(ifFewShields), Highlight::UsableAndMeetCondition},
  };
  Position position{.mine = {.board = {Minion(1, 1).Of(CardData::Race::Dragon)},
                             .mana = 0,
                             .gems = {Camp::kFiller, Camp::kFiller}}};
  // Cards join the hand in the order of the table, so hand index i belongs to cases[i].
  for (const auto& entry : cases) position.mine.hand.push_back(entry.first);
  Duel duel(DuelForm::AgainstBot, position);
  for (int i = 0; i < std::ssize(cases); ++i)
    EXPECT_EQ(duel.mine().card(i)->currHighlightState, cases[i].second) << i;

  // Card 0 was usable a moment ago; once the turn passes, it must go dark although its cost can
  // still be met.
  duel.mine().EndTurn();
  EXPECT_FALSE(duel.mine().card(0)->isSummonable);
  EXPECT_EQ(duel.mine().card(0)->currHighlightState, Highlight::None);
}

TEST(CardTest, OnlyASpellIsKeptFromElusiveCreaturesAndNothingFindsTheEnemysHiddenOnes) {
  // The opening brace is left out so that the same skill can serve as a spell or, with a trigger
  // put before it, as a minion's effect on play.
  const std::string strike =
      "selectMethod: Choose, targetCount: 1, side: All, target: MinionOnly, action: DealXDmg, actionInfo: 1}";
  Duel duel(
      DuelForm::AgainstBot,
      {.mine = {.board = {Minion(1, 1).With(StatusType::Stealth)},
                .hand = {Spell("{" + strike),
                         Minion(1, 1).Skill("{triggerType: CardPlay_ThatMinion, " + strike), Minion(1, 1)}},
       .enemy = {.board = {Minion(1, 1).With(StatusType::Stealth), Minion(1, 1).With(StatusType::Elusive)}}});
  using Targets = std::vector<Ref<Creature>>;
  // One's own hidden pawn stays selectable. Of the enemy's two, Stealth hides one from both cards,
  // while Elusive stops only the spell.
  EXPECT_EQ(duel.mine().card(0)->GetSelectableTargetList(), Targets{duel.mine().pawn(0).ref});
  EXPECT_EQ(duel.mine().card(1)->GetSelectableTargetList(),
            (Targets{duel.mine().pawn(0).ref, duel.enemy().pawn(1).ref}));
  // A card that selects nothing gives no list at all, which differs from an empty list, where a
  // target is wanted but none exists.
  EXPECT_EQ(duel.mine().card(2)->GetSelectableTargetList(), std::nullopt);
}

TEST(CardTest, ADiscountHidesCostChangesUntilItEndsAndEndsOnlyOnce) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.hand = {Minion(1, 1).Cost(2)}}});
  Card& card = *duel.mine().card(0).ref;
  // The discount shows 0 in place of the cost. The change below still raises the real cost from 2
  // to 3, but out of sight.
  card.SetHasShieldTrigger(SkillData::ShieldTriggerType::Normal);
  card.ChangeMana(1);
  EXPECT_EQ(CostText(card).text(), "0");
  EXPECT_EQ(CostText(card).color, GameConfigData::Get().buffColor);

  // The hidden 3 comes to light, coloured as a worsening because the card was printed with 2.
  card.ResetShieldTrigger();
  EXPECT_EQ(CostText(card).text(), "3");
  EXPECT_EQ(CostText(card).color, GameConfigData::Get().damagedColor);

  // 3 - 5 gives -2, kept as it is, while the face stops at 0. The second reset has no discount
  // left to end, so it must not move the cost.
  card.ChangeMana(-5);
  card.ResetShieldTrigger();
  EXPECT_EQ(card.cardManaVal, -2);
  EXPECT_EQ(CostText(card).text(), "0");
}

DUEL_SUITE(HandAuraTest, kAllForms);

TEST_P(HandAuraTest, AnAuraReachesLaterCardsOutlastsNewStatsAndEndsWithItsPawn) {
  // Puts the shared part around a skill that works on all cards of one's own hand, so that the
  // three skills differ only in their action.
  const auto onHand = [](const std::string& rest) {
    return "{selectMethod: All, side: My, target: Card, " + rest + "}";
  };
  Duel duel(GetParam(),
            {.mine = {.hand = {Minion(1, 1).Skill(
                                   onHand("triggerType: Summon_ThatMinion, action: SustainCardBuffAll, "
                                          "actionInfo: [1, 1, 0]")),
                               Spell("{action: Draw, actionInfo: 1}"),
                               Spell(onHand("action: OneOffCardBuff, actionInfo: [2, 0, 0]")),
                               Spell(onHand("action: OneOffCardSetStats, actionInfo: [5, -1, -1]"))}},
             .enemy = {.board = {Minion(9, 9)}}});
  // A new card joins at the end of the hand, so the last index keeps finding the drawn one while
  // the spells before it are played.
  const auto drawn = [&] {
    const auto card = duel.mine().card(static_cast<int>(duel.mine().hand().size()) - 1);
    return fmt::format("{}/{}", card->cardAtkVal, card->cardHPVal);
  };
  duel.mine().Play(0);
  // The drawn 1/1 arrives after the aura began and shows 2/2. The buff adds 2 attack for 4/2. The
  // last spell sets the attack to 5, replacing that buff but not the aura, so 6/2; its -1 leaves
  // the health alone.
  for (const char* expected : {"2/2", "4/2", "6/2"}) {
    duel.mine().Play(0);
    EXPECT_EQ(drawn(), expected);
  }
  duel.mine().EndTurn();
  // With the source dead only the aura's share goes: 6/2 falls to 5/1, and the attack that was set
  // stays.
  duel.enemy().Attack(0, duel.mine().pawn(0));
  EXPECT_EQ(drawn(), "5/1");
}

TEST(HandTest, FourCardsLieFlatMoreFanOutAndAFullHandKeepsToItsArea) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.hand = std::vector<Piece>(4, Camp::kFiller)}});
  const auto node = [&](int index) -> Node& { return duel.mine().card(index)->node(); };
  // Draws through the match as in play, then settles, since positions and angles are only final
  // once the cards have arrived.
  const auto draw = [&](int count) {
    for (int i = 0; i < count; ++i) GameSceneMgr::instance->DrawCardFromDeck(Side::Mine);
    duel.Settle();
  };
  EXPECT_EQ(node(0).localEulerAngles, Vec3(0));
  EXPECT_FLOAT_EQ(node(0).localPosition().x, -node(3).localPosition().x);

  draw(1);
  // From the fifth card on, the hand is an arc: the ends tilt by the same angle in opposite
  // directions and the middle lies higher.
  EXPECT_GT(node(0).localEulerAngles.z, 0);
  EXPECT_FLOAT_EQ(node(4).localEulerAngles.z, -node(0).localEulerAngles.z);
  EXPECT_GT(node(2).localPosition().y, node(0).localPosition().y);

  draw(1);
  // Six cards already span the whole area. With nine the outer two must stay where they were, so
  // the cards between them move closer together.
  const float left = node(0).position().x, right = node(5).position().x;
  draw(3);
  EXPECT_FLOAT_EQ(node(0).position().x, left);
  EXPECT_FLOAT_EQ(node(8).position().x, right);
}

TEST(HandTest, ADraggedCardStaysUnderTheFingerAndReturnsToItsNewPlace) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.hand = {Minion(1, 1).Cost(9), Minion(1, 1)}}});
  Card& card = *duel.mine().card(0).ref;
  Client& player = duel.mine().client();
  player.Press(card);
  player.MoveTo(Vec2(800, 450));
  // Holding the card over the board marks it for summoning. Running the world here also gives it
  // time to reach the finger.
  duel.world().Run(1);
  EXPECT_TRUE(card.isOnSummonPosition);

  // Losing a neighbour lays the hand out anew. The held card must not be pulled to its new place
  // while the finger is down, so it stays at the height of the pointer.
  card.handsController->RemoveCard(duel.mine().card(1).ref);
  duel.world().Run(1);
  EXPECT_NEAR(card.node().position().y, 0, 0.05);
  player.Release();
  duel.world().Run(1);
  // The card is now alone, so its place is the centre of the hand and not the one it was lifted
  // from.
  EXPECT_EQ(card.node().localPosition(), Vec3(0));
  EXPECT_EQ(card.node().localScale, card.originScale);
}

TEST(HandTest, ACardThatLeavesBeforeItWasShownArrivingDisturbsNoOther) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.deck = {{Minion(1, 1), Minion(2, 2), Minion(3, 3)}}}});
  GameSceneMgr& match = *GameSceneMgr::instance;
  // Nothing is settled between these draws and the removal below, so both cards leave while their
  // arrival is still waiting to be shown.
  for (int i = 0; i < 2; ++i) match.DrawCardFromDeck(Side::Mine);
  for (const Ref<Card>& card : match.hand(Side::Mine).GetAllCard()) match.hand(Side::Mine).RemoveCard(card);
  match.DrawCardFromDeck(Side::Mine);
  duel.Settle();
  const Ref<Card> last = duel.mine().card(0).ref;
  EXPECT_EQ(last->cardAtkVal, 3);
  // The 3/3 is the third card of the deck. It must be the only child of the hand, with no leftover
  // of the two removed, and lie in the centre as a single card does.
  EXPECT_EQ(last->node().parent()->childCount(), 1);
  EXPECT_EQ(last->node().localPosition(), Vec3(0));
}

TEST(CardFaceTest, APictureThatArrivesLateIsDroppedIfTheFaceHasMovedOn) {
  Duel duel(DuelForm::AgainstBot, {});
  CardDataManager& cards = *CardDataManager::instance;
  const CardDataPtr first = cards.GetAllCardDataList().front();
  CardData pictureless = *first;
  pictureless.cardId = "pictureless";
  // With sprite and bundle gone, the picture has to be loaded again, and the face can change cards
  // in the meantime.
  cards.ReleaseCachedSprite();
  AssetBundleManager::instance->UnloadAssetBundle("image_card_ingame");

  const Ref<CardFace> face = Instantiate<CardFace>(Assets::Get().FindTemplate("battle/card_face"));
  face->Show(first, false);
  face->LoadAndSetCardImage();
  // The load must still be pending here; otherwise the later null would say nothing about a late
  // picture.
  ASSERT_EQ(face->cardImg->sprite, nullptr);
  face->Show(cards.AddCardData(pictureless), false);
  duel.world().Run(1);
  EXPECT_EQ(face->cardImg->sprite, nullptr);

  // A face that dropped a picture is not stuck: asked again, for the card it shows by now, it gets
  // a sprite without another run of the world.
  face->LoadAndSetCardImage();
  EXPECT_NE(face->cardImg->sprite, nullptr);
}

// This is what keeps every rule readable in the hand, since a text shrinks only so far. No face leaves its
// paper empty: a card without a rule has its story there.
TEST(CardFaceTest, EveryCardsWordsFitItsFaceInEveryLanguage) {
  Duel duel(DuelForm::AgainstBot, {});
  const Ref<CardFace> face = Instantiate<CardFace>(Assets::Get().FindTemplate("battle/card_face"));
  for (const Language language : {Language::English, Language::TraditionalChinese}) {
    // The language is set before the cards are shown, because Show fills in the texts. One face
    // serves them all, so leftovers from the card before would show up too.
    Localization::Get().SetLanguage(language);
    for (const CardDataPtr& card : CardDataManager::instance->GetAllCardDataList()) {
      face->Show(card, false);
      for (const Ref<Text>& text : {face->cardName, face->cardRace, face->cardDesc}) {
        EXPECT_FALSE(text->Overflows() || text->LacksGlyph()) << card->cardId << ": " << text->text();
      }
      EXPECT_NE(face->cardDesc->text(), "") << card->cardId;
      // The flag in the card data has to agree with the text built from it, in both directions:
      // keywords without the flag fail as well as the flag without keywords.
      EXPECT_EQ(KeywordText(*card).empty(), !card->hasSkillKeyword) << card->cardId;
    }
  }
}

TEST(CardFaceTest, ACardWithoutARuleShowsItsStoryInTheRulesPlace) {
  Duel duel(DuelForm::AgainstBot, {});
  const Ref<CardFace> face = Instantiate<CardFace>(Assets::Get().FindTemplate("battle/card_face"));
  // This card has no rule, so its story appears in a fainter colour to keep it from being read as
  // one.
  face->Show(CardDataManager::instance->GetCardDataById("tutorial-g_36"), false);
  EXPECT_EQ(face->cardDesc->text(),
            "<color=rule_text/0.72>It has stood guard since it fell from the tree.</color>");
  // The same face must drop the story and its colour tag again as soon as a card with a rule is
  // shown.
  face->Show(CardDataManager::instance->GetCardDataById("tutorial-g_28"), false);
  EXPECT_EQ(face->cardDesc->text(), "Deal 1 damage to the enemy champion.");
}

TEST(CardFaceTest, AMenuCardDimsAndReportsItsClick) {
  Duel duel(DuelForm::AgainstBot, {});
  Node& canvas = Node::Create("Menu");
  canvas.Add<Canvas>().layer = SortingLayer::Overlay;
  const Ref<CardForUI> widget = Instantiate<CardForUI>(Assets::Get().FindTemplate("kit/card"), canvas);
  const CardDataPtr card = CardDataManager::instance->GetAllCardDataList().front();
  // Stays null until the callback runs, so equality below proves both that the tap arrived and
  // that it carried the right card.
  CardDataPtr clicked;
  widget->InitCard(card, [&clicked](CardDataPtr data) { clicked = std::move(data); });
  // Dimmed before the tap on purpose: a grey card still reports its click, and 0.5 has to reach
  // the picture as kGrey.
  widget->SetColor(0.5f);
  duel.mine().client().Tap(widget);
  EXPECT_EQ(clicked, card);
  EXPECT_EQ(widget->face->cardImg->color, kGrey);
}

}  // namespace
}  // namespace gemward
