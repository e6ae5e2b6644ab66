/*
 * Feeds a backend with a client's requests and checks its replies, the player's record and the
 * pushes: what a new account owns, which decks are kept or refused and with what message, how
 * settings hold, and that misshapen input changes nothing. The fixture gives each test a fresh
 * backend and a guest, `ann`, already signed in. Decks travel as JSON text inside the list, not as
 * objects, which is why Deck returns a string.
 */
#include <fmt/format.h>

#include "server/backend/backend_bench.h"

namespace gemward::server {
namespace {

// The cards are put in as they stand, so they must be quoted and have commas between; none makes
// an empty list. The id is the same for each deck made here.
std::string Deck(std::string_view cards, std::string_view champion = "champ_0") {
  return fmt::format(
      R"({{"deckId": "d", "deckName": "Mine", "champId": "{}", "deckCardsId": [{}], "redCardCount": 2}})",
      champion, cards);
}

TEST_F(BackendTest, ANewAccountOwnsWhatItsSampleDecksNeed) {
  // Holds compares each named value whole, so the account owns these cards and no others, but it
  // passes over keys that are not named.
  EXPECT_TRUE(Holds(Record(ann), R"({"playerOwnedCards": {"r_1": 3, "r_2": 2}, "ownedItem": {"7": {"1": 1}},
                                     "crystal": 70, "player_displayname": "", "IsBindedAc": false})"));
  EXPECT_TRUE(Holds(Event(ann, "GetSampleDecks").at("sampleDeck1"),
                    R"({"deckId": "a", "deckCardsId": ["r_1", "r_1", "r_2", "r_2"], "isSampleDeck": true})"));
}

TEST_F(BackendTest, SavedDecksSurviveAFreshInstallAndARefusedSave) {
  const auto save = [&](JsonArray decks) {
    return ErrorOf(Event(ann, "SaveDeckList", {{"deckList", decks}}));
  };
  const std::string good = Deck(R"("r_1", "r_1", "r_2", "r_2")");
  ASSERT_EQ(save({Json(good)}), "");
  // The second deck has three r_2 and Ann owns two. Both decks also share an id, yet it is the
  // missing card that is reported.
  EXPECT_EQ(save({Json(good), Json(Deck(R"("r_1", "r_2", "r_2", "r_2")"))}), "card not owned");
  EXPECT_EQ(save({Json(Deck("", "champ_9"))}), "bad request");
  EXPECT_EQ(save({Json("not a deck")}), "bad request");
  // Three copies get another answer than the "deck id used twice" that two decks of one id get in
  // the next test, so a different check refuses them first.
  EXPECT_EQ(save({Json(good), Json(good), Json(good)}), "bad request");

  // Four refused saves have followed the good one, and its deck is still the only one kept.
  const Json decks = Event(ann, "GetPlayerDecks", {{"needClearDeck", 1}});
  EXPECT_EQ(decks.as_object().size(), 1u);
  // The deck was sent with a redCardCount of 2 and comes back with -1.
  EXPECT_TRUE(
      Holds(decks.at("deck0"),
            R"({"deckCardsId": ["r_1", "r_1", "r_2", "r_2"], "dataVersion": -1, "redCardCount": -1})"));
  EXPECT_EQ(Event(Guest(), "GetPlayerDecks"), JsonObject());
}

// Each deck needs an id of its own, not a sample's, and a short name on one line; counts are not kept. A
// name that will not do tells the player why.
TEST_F(BackendTest, ADeckSaveIsRefusedForAnIdOrANameThatWillNotDo) {
  const auto reply = [&](std::vector<std::pair<std::string, std::string>> decks) {
    JsonArray list;
    for (const auto& [id, name] : decks)
      list.emplace_back(fmt::format(R"({{"deckId": "{}", "deckName": "{}", "champId": "champ_0",
                                        "deckCardsId": ["r_1", "r_1", "r_1", "r_2"], "redCardCount": 9,
                                        "dataVersion": 1}})",
                                    id, name));
    return Event(ann, "SaveDeckList", {{"deckList", list}});
  };
  const auto save = [&](std::vector<std::pair<std::string, std::string>> decks) {
    return ErrorOf(reply(std::move(decks)));
  };
  EXPECT_EQ(save({{"", "Mine"}}), "bad request");
  EXPECT_EQ(save({{"a", "Mine"}}), "bad request") << "a sample deck's id";
  const Json badId = reply({{"", "Mine"}});
  // The error is the same as for a bad name, but no message for the player comes with it.
  EXPECT_FALSE(JsonView(badId).Has("message"));
  EXPECT_EQ(save({{"d", "One"}, {"d", "Two"}}), "deck id used twice");
  // The doubled backslash leaves an escape in the deck's JSON text, which becomes a real tab or
  // newline once that is parsed. The last name is one character over the limit: 41 are refused
  // here and 40 pass below.
  for (const std::string& name : {std::string(), std::string("  "), std::string("Tab\\there"),
                                  std::string("Two\\nlines"), std::string(41, 'x')}) {
    const Json refused = reply({{"d", name}});
    EXPECT_EQ(ErrorOf(refused), "bad request") << name;
    EXPECT_EQ(JsonView(refused)["message"].String(), "Collection/DeckName_Invalid_Text") << name;
  }
  ASSERT_EQ(save({{"d", std::string(40, 'x')}, {"e", "<b>Bold</b>"}}), "");

  const Json decks = Event(ann, "GetPlayerDecks");
  EXPECT_TRUE(Holds(decks.at("deck0"), R"({"deckId": "d", "dataVersion": -1, "redCardCount": -1})"));
  // Markup in a name comes back as it was sent, neither stripped nor escaped.
  EXPECT_TRUE(Holds(decks.at("deck1"), R"({"deckId": "e", "deckName": "<b>Bold</b>"})"));
}

// The game's own rules of decks, which a client may skip: the first rule broken is refused with what the
// player is told of it. A deck that the account keeps already, as it stands, is kept even where a rule has
// changed since.
TEST_F(BackendTest, ADeckSaveIsRefusedForTheFirstRuleOfDecksThatItBreaks) {
  backend.Configure("/battle/shared/disableCardList", JsonArray{"r_3"});
  const auto reply = [&](std::string_view cards, std::string_view champion = "champ_0") {
    return Event(ann, "SaveDeckList", {{"deckList", JsonArray{Json(Deck(cards, champion))}}});
  };
  // Ann owns no r_3, b_1 or g_1, and still none of these is answered with "card not owned": the
  // rules of decks are checked before what the account owns. The rule on duplicates depends on the
  // champion, as champ_0 may have the two r_1 and two r_2 that are saved further down.
  const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
      {R"("r_1", "r_1", "r_2")", "champ_0", "Collection/Collection_Warning_maxCard"},
      {R"("r_1", "r_1")", "champ_0", "Collection/Collection_Warning_maxCard"},
      {R"("r_1", "r_1", "r_1_g", "r_1_g")", "champ_0", "MainScene/StartMatch_InvalidDeck_text"},
      {R"("r_1", "r_1_g", "r_2", "r_2")", "champ_3", "Collection/Warning_ProphetDuplicateCard"},
      {R"("r_1", "r_1", "r_3", "r_2")", "champ_0", "MainScene/StartMatch_DisableCard_text"},
      {R"("b_1", "b_1", "b_1", "r_2")", "champ_0", "Collection/Collection_Warning_MaxNature"},
      {R"("b_1", "b_1", "b_1", "b_1_g")", "champ_0", "MainScene/StartMatch_InvalidDeck_text"},
      {R"("g_1", "r_1", "r_1", "r_2")", "champ_0", "MainScene/StartMatch_InvalidDeck_text"},
  };
  for (const auto& [cards, champion, message] : cases) {
    const Json refused = reply(cards, champion);
    EXPECT_EQ(ErrorOf(refused), "deck not playable") << cards;
    EXPECT_EQ(JsonView(refused)["message"].String(), message) << cards;
  }
  // The argument is the rule's number and not the deck's: a deck of one card is told 4.
  const Json tooFew = reply(R"("r_1")");
  EXPECT_EQ(JsonView(tooFew)["messageArguments"].json(), Json(JsonArray{4}));
  const Json tooManyNatures = reply(R"("b_1", "r_1", "r_1", "r_2")");
  EXPECT_EQ(JsonView(tooManyNatures)["messageArguments"].json(), Json(JsonArray{1}));
  // Saved while champ_0 is still allowed, so that the last checks have a kept deck to send again.
  Event(ann, "SaveDeckList", {{"deckList", JsonArray{Json(Deck(R"("r_1", "r_1", "r_2", "r_2")"))}}});

  backend.Configure("/battle/shared/disableChampList", JsonArray{"champ_0"});
  // It has the id and the champion of the kept deck but other cards, so it does not count as kept
  // and meets the new rule.
  const Json disabled = reply(R"("r_1", "r_1", "r_1", "r_2")");
  EXPECT_EQ(JsonView(disabled)["message"].String(), "MainScene/StartMatch_DisableChamp_text");
  EXPECT_EQ(ErrorOf(reply(R"("r_1", "r_1", "r_2", "r_2")")), "") << "kept as it stands";
  EXPECT_TRUE(
      Holds(Event(ann, "GetPlayerDecks").at("deck0"), R"({"deckCardsId": ["r_1", "r_1", "r_2", "r_2"]})"));
}

TEST_F(BackendTest, SettingsAreKeptAndTheTutorialNeverGoesBack) {
  Event(ann, "SET_LANGUAGE", {{"langCode", "zh-TW"}});
  Event(ann, "SetIsRatedApp");
  Event(ann, "SetTutorialState", {{"state", 3}});
  // A step back from 3 to 1, after which the record must still say 3.
  Event(ann, "SetTutorialState", {{"state", 1}});
  EXPECT_TRUE(Holds(Record(ann), R"({"lang": "zh-TW", "IsRatedApp": true, "tutorialState": 3})"));

  backend.AnnounceFriendMatch(ann.userId);
  Event(ann, "SET_NOTIFICATION_SETTING", {{"fdMatch", 0}});
  backend.AnnounceFriendMatch(ann.userId);
  EXPECT_TRUE(Holds(Event(ann, "GET_NOTIFICATION_SETTING"), R"({"notiSetting": {"fdMatch": 0}})"));
  // The one push is from the announcement made before the setting was turned off; the second made
  // none.
  EXPECT_EQ(pushes[ann.connection].size(), 1u);
}

TEST_F(BackendTest, ClientsSeeTheServersCurrentSettings) {
  backend.Configure("/notices/properties/EnterGameCheck/minVer", 7);
  backend.Configure("/battle/shared/assetBundleSuffix", "b");
  EXPECT_TRUE(
      Holds(Ask(ann, protocol::kProperty, JsonObject{{"code", "EnterGameCheck"}}), R"({"minVer": 7})"));
  EXPECT_TRUE(Holds(Event(ann, "GetConfigData", {{"paramList", JsonArray()}}),
                    R"({"assetBundleSuffix": "b", "snapshotVersion": 1})"));
  EXPECT_TRUE(Holds(Event(ann, "GetBattleConfigData"), R"({"waitBotTime": 60})"));
  // The same content gives two waits: clients of this backend are told 60, while Rules made as
  // built in have 10.
  EXPECT_EQ(Rules(*SmallOptions().content, /*isBuiltIn=*/true).battleConfig.at("waitBotTime"), 10);
  EXPECT_THROW(backend.Configure("/battle/shared/staminaRecoverTime_InSecond", 0), std::runtime_error);
}

TEST_F(BackendTest, WhatIsUnknownUnauthenticatedOrMisshapenIsRefusedAndChangesNothing) {
  // A copy from before the requests, to compare with the account after all of them.
  const Account before = backend.AccountOf(ann.userId);
  EXPECT_EQ(ErrorOf(Event(ann, "GiveEverything")), "unknown event");
  EXPECT_EQ(ErrorOf(Ask(ann, "dance", nullptr)), "unknown request");
  EXPECT_EQ(ErrorOf(Event(Connect(), "GetRankData")), "not signed in");

  // Each of the five values goes to six requests as the whole body and to five events under one
  // key, which makes 55 refusals. They miss in different ways: 1e30 fits no int, -5 is below zero,
  // and [1, 2, 3] is a list, as deckList should be, but its entries are no decks.
  for (const Json& junk : JsonArray{nullptr, 1e30, -5, "\n", JsonArray{1, 2, 3}}) {
    for (const std::string_view op :
         {protocol::kDeviceSignIn, protocol::kPasswordSignIn, protocol::kProviderSignIn, protocol::kResume,
          protocol::kChangeDetails, protocol::kEvent})
      EXPECT_NE(ErrorOf(Ask(ann, op, junk)), "") << op;
    for (const auto& [event, key] : {std::pair{"SetTutorialState", "state"},
                                     {"UpdatePlayerBeforeStory", "level"},
                                     {"SET_LANGUAGE", "langCode"},
                                     {"SaveDeckList", "deckList"},
                                     {"GetMatchSnapshot", "roomID"}})
      EXPECT_NE(ErrorOf(Event(ann, event, {{key, junk}})), "") << event;
  }
  EXPECT_TRUE(backend.AccountOf(ann.userId) == before);
  // GetPlayerInfo answers only a signed-in connection, so this shows too that the refused
  // sign-ins, sent on Ann's own connection, did not sign her out.
  EXPECT_EQ(Record(ann).at("ingameID"), ann.id);
}

}  // namespace
}  // namespace gemward::server
