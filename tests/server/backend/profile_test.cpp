#include "server/backend/backend_bench.h"

namespace gemward::server {
namespace {

// A new account owns icons 1 and 2, home character 1, card back 0, emotes 1 and 2, and the title words
// S_brave and "of", besides the empty word S_0; S_sly is a word that it does not own.
BackendOptions OwningOptions() {
  BackendOptions options = SmallOptions();
  JsonArray& owns = options.content->at_pointer("/accounts/newAccount/owns").as_array();
  for (const auto& [type, item] : {std::pair{"Emoji", 2},
                                   {"Icon", 1},
                                   {"Icon", 2},
                                   {"HomeSpine", 1},
                                   {"CardBack", 0},
                                   {"Alias", 2},
                                   {"Alias", 3}})
    owns.push_back(JsonObject{{"itemType", type}, {"itemID", item}, {"quantity", 1}});
  return options;
}

class ProfileTest : public testing::Test, public BackendBench {
 protected:
  ProfileTest() : BackendBench({}, OwningOptions()) {}

  Player ann = Guest();
};

TEST_F(ProfileTest, ChosenCosmeticsAndTitleAreKeptAndShown) {
  EXPECT_TRUE(Holds(Record(ann), R"({"icon": 1, "homeSpine": 1, "cardBackId": 0, "emojiSetting": [1],
                                     "aliasID1": "S_0", "aliasID2": "S_0", "aliasID3": "S_0"})"));
  ASSERT_EQ(ErrorOf(Event(
                ann, "SetSelectedInventoryItem",
                {{"iconID", 2}, {"spineID", 1}, {"emoteIdList", JsonArray{2, -1, 2}}, {"cardBackId", 0}})),
            "");
  ASSERT_EQ(ErrorOf(Event(ann, "SET_PLAYER_ALIAS", {{"id1", "S_brave"}, {"id2", "S_brave"}, {"id3", "S_0"}})),
            "");
  EXPECT_TRUE(Holds(Record(ann), R"({"icon": 2, "emojiSetting": [2, -1, 2], "aliasID1": "S_brave",
                                     "aliasID2": "S_brave", "aliasID3": "S_0"})"));
  ASSERT_EQ(ErrorOf(Event(ann, "SET_EMOJI_SETTING", {{"IDLIST", JsonArray{1}}})), "");
  ASSERT_EQ(ErrorOf(Event(ann, "SET_ICON_HOMESPINE", {{"iconID", 1}, {"spineID", 1}})), "");
  EXPECT_TRUE(Holds(Record(ann), R"({"icon": 1, "emojiSetting": [1]})"));

  // Others see the choice too.
  const Player bob = Guest();
  EXPECT_TRUE(Holds(Event(bob, "SEARCH_PLAYER", {{"inGameID", ann.id}}).at("player_Info"),
                    R"({"icon": 1, "aliasID1": "S_brave", "aliasID2": "S_brave"})"));
}

TEST_F(ProfileTest, WhatTheAccountDoesNotOwnIsRefusedWhole) {
  const Account before = backend.AccountOf(ann.userId);
  const auto cosmetics = [](int icon, int spine, JsonArray emotes, int cardBack) {
    return JsonObject{
        {"iconID", icon}, {"spineID", spine}, {"emoteIdList", emotes}, {"cardBackId", cardBack}};
  };
  const auto title = [](std::string_view first, std::string_view middle, std::string_view last) {
    return JsonObject{{"id1", first}, {"id2", middle}, {"id3", last}};
  };
  struct Case {
    std::string_view key;
    JsonObject attributes;
    std::string_view error;
  };
  for (const Case& ask : std::initializer_list<Case>{
           {"SetSelectedInventoryItem", cosmetics(3, 1, {1}, 0), "not owned"},
           {"SetSelectedInventoryItem", cosmetics(1, 2, {1}, 0), "not owned"},
           {"SetSelectedInventoryItem", cosmetics(1, 1, {1}, 5), "not owned"},
           {"SetSelectedInventoryItem", cosmetics(1, 1, {1, 7}, 0), "not owned"},
           {"SetSelectedInventoryItem", cosmetics(1, 1, {0}, 0), "not owned"},
           {"SetSelectedInventoryItem", cosmetics(1, 1, {1, 1, 1, 1}, 0), "bad request"},
           {"SET_EMOJI_SETTING", {{"IDLIST", JsonArray{9}}}, "not owned"},
           {"SET_ICON_HOMESPINE", {{"iconID", 4}, {"spineID", 1}}, "not owned"},
           {"SET_PLAYER_ALIAS", title("S_sly", "of", "S_0"), "not owned"},
           {"SET_PLAYER_ALIAS", title("S_brave", "S_sly", "S_0"), "not owned"},
           {"SET_PLAYER_ALIAS", title("of", "of", "S_0"), "not owned"},
           {"SET_PLAYER_ALIAS", title("S_brave", "of", "S_nobody"), "not owned"},
           {"SET_PLAYER_ALIAS", title("2", "of", "S_0"), "not owned"},
       })
    EXPECT_EQ(ErrorOf(Event(ann, ask.key, ask.attributes)), ask.error) << ask.key << ToText(ask.attributes);
  EXPECT_TRUE(backend.AccountOf(ann.userId) == before);
}

}  // namespace
}  // namespace gemward::server
