// The events that need nothing but their code, their attributes and their manner.

#include "engine/assets/localization.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {

// Entering the game, and the account's settings.

void GameSparksManager::SetupPassword(const std::string& password, FlagDone done) {
  // FlagOnly drops the reply's data, so the caller learns whether it worked but gets no message to
  // show for a refusal.
  Send("SetupUsernamePassword", {{"password", password}}, FlagOnly(done));
}

void GameSparksManager::OnExternalAuthSuccess(const std::string& authToken, const std::string& platformCode,
                                              DataDone done) {
  Send("OnExternalAuthSuccess", {{"newToken", authToken}, {"authPlatform", platformCode}}, done);
}

// The token comes from the caller here, whereas CheckMultiLogin takes the one that the client
// holds.
void GameSparksManager::OnPlayerEnterGame(const std::string& authToken, const std::string& deviceID,
                                          DataDone done) {
  Send("OnPlayerEnterGame", {{"playerToken", authToken}, {"deviceID", deviceID}}, done);
}

// Sends the token and device id that the backend client holds at the moment of the call, so it
// belongs after the login that sets them.
void GameSparksManager::CheckMultiLogin(DataDone done) {
  Send("CheckMultiLogin", {{"playerToken", authToken()}, {"deviceID", deviceId()}}, done, kReadsOnly);
}

// The language goes out as its text code and not as the enum's number, so reordering the enum does
// not change the request.
void GameSparksManager::SetLanguage(Language language, FlagDone done) {
  Send("SET_LANGUAGE", {{"langCode", LanguageCode(language)}}, FlagOnly(done));
}

void GameSparksManager::SetIsRatedApp(DataDone done) {
  // With both results hidden, the caller gets the success flag and an empty view in either case.
  // It still counts as a change, so an uncertain answer has the player's record read again.
  Send("SetIsRatedApp", {}, done, kHidesErrors | kHidesResult);
}

void GameSparksManager::GetNotificationSetting(DataDone done) {
  Send("GET_NOTIFICATION_SETTING", {}, done, kReadsOnly);
}

// TutorialStepManager moves its own state only when this succeeds. A time-out is reported as a
// failure at once, although the server may have stored the state; the player's record is then read
// again.
void GameSparksManager::UpdateReadTutorialState(int state, DataDone done) {
  Send("SetTutorialState", {{"state", state}}, done);
}

// Tables and configuration.

void GameSparksManager::GetSampleDecks(DataDone done) {
  // Hidden errors reach the caller as a failure with an empty view, so GetResultMessage can return
  // nothing but the caller's default text. The rank, experience and battle tables below are asked
  // for in the same way.
  Send("GetSampleDecks", {}, done, kReadsOnly | kHidesErrors);
}

void GameSparksManager::GetRankData(DataDone done) {
  Send("GetRankData", {}, done, kReadsOnly | kHidesErrors);
}

void GameSparksManager::GetEXPData(DataDone done) { Send("GetEXPData", {}, done, kReadsOnly | kHidesErrors); }

void GameSparksManager::GetBattleConfigData(DataDone done) {
  Send("GetBattleConfigData", {}, done, kReadsOnly | kHidesErrors);
}

// Errors are not hidden here, unlike for the tables above, so the caller can show the server's
// message.
void GameSparksManager::GetServerConfigData(const std::vector<std::string>& paramList, DataDone done) {
  Send("GetConfigData", {{"paramList", ToJsonArray(paramList)}}, done, kReadsOnly);
}

void GameSparksManager::GetAliasDict(DataDone done) { Send("GET_ALIAS_DATA", {}, done, kReadsOnly); }

// Blocks input although it only reads, so the player cannot press anything else before the answer
// is there.
void GameSparksManager::GetAnnouncementUrl(DataDone done) { Send("CONFIG", {}, done, kReadsOnly | kBlocks); }

// Matches, snapshots and the story.

void GameSparksManager::UpdatePlayerBeforeBattle(BattleMode battleMode, const std::string& myChampID,
                                                 const std::string& myDeckColor,
                                                 const std::string& enemyChampID,
                                                 const std::string& enemyDeckColor, int enemyID,
                                                 const std::string& enemyName, const std::string& gameID,
                                                 const std::string& receipt, DataDone done) {
  // The mode travels as the enum's number, so the values of BattleMode are part of the request and
  // cannot be renumbered on this side alone. Input stays blocked from the sending to the answer,
  // and a refusal lifts the block too.
  Send("UpdatePlayerBeforeBattle",
       {{"battleMode", static_cast<int>(battleMode)},
        {"myChampID", myChampID},
        {"myDeckColor", myDeckColor},
        {"enemyChampID", enemyChampID},
        {"enemyDeckColor", enemyDeckColor},
        {"enemyID", enemyID},
        {"enemyName", enemyName},
        {"gameID", gameID},
        {"receipt", receipt}},
       done, kBlocks);
}

// The result is a number although its key is "isWin", so it is passed on as it is and not reduced
// to 0 or 1. Input is not blocked here; a caller that needs that has to do it.
void GameSparksManager::UpdatePlayerAfterBattle(BattleMode battleMode, int winResult,
                                                const std::string& myChampID, const std::string& myDeckColor,
                                                const std::string& enemyChampID,
                                                const std::string& enemyDeckColor, int enemyID,
                                                const std::string& enemyName, int64_t gameLength,
                                                const std::string& gameID, int silverCoin, DataDone done) {
  Send("UpdatePlayerAfterBattle_2",
       {{"battleMode", static_cast<int>(battleMode)},
        {"isWin", winResult},
        {"myChampID", myChampID},
        {"myDeckColor", myDeckColor},
        {"enemyChampID", enemyChampID},
        {"enemyDeckColor", enemyDeckColor},
        {"enemyID", enemyID},
        {"enemyName", enemyName},
        {"gameLength", gameLength},
        {"gameID", gameID},
        {"silverCoin", silverCoin}},
       done);
}

// The snapshot travels as one string of JSON text, not as a nested object. A failed save tells the
// caller no reason, but an uncertain one still has the player's record read again, since this is
// not a mere read.
void GameSparksManager::SaveMatchSnapshot(const std::string& roomID, const std::string& snapshotJson,
                                          DataDone done) {
  Send("SaveMatchSnapshot", {{"roomID", roomID}, {"snapshotJson", snapshotJson}}, done, kHidesErrors);
}

// A missing snapshot and a lost connection cannot be told apart by the caller if both come as
// failures, because the error is hidden.
void GameSparksManager::GetMatchSnapshot(const std::string& roomID, DataDone done) {
  Send("GetMatchSnapshot", {{"roomID", roomID}}, done, kReadsOnly | kHidesErrors);
}

// Sets no block of its own but lifts one when the answer comes, whether good or bad. The caller is
// expected to have blocked input before.
void GameSparksManager::GetStoryRecord(DataDone done) {
  Send("Get_Player_Story_Record", {}, done, kReadsOnly | kUnblocks);
}

// Neither blocks nor unblocks, so a block that the caller has set outlasts the answer and has to
// be lifted elsewhere.
void GameSparksManager::UpdatePlayerBeforeStory(const std::string& id, int level, DataDone done) {
  Send("UpdatePlayerBeforeStory", {{"ID", id}, {"level", level}}, done);
}

// The win goes out as 1 or 0 and not as a JSON boolean. As with GetStoryRecord, the answer lifts a
// block set earlier.
void GameSparksManager::UpdatePlayerAfterStory(const std::string& id, int level, bool isWin, int silverCoin,
                                               DataDone done) {
  Send("UpdatePlayerAfterStory",
       {{"ID", id}, {"isWin", int{isWin}}, {"silverCoin", silverCoin}, {"level", level}}, done, kUnblocks);
}

// The block keeps a second tap from sending another refill while the first is still unanswered.
void GameSparksManager::RefillMaxStamina(DataDone done) {
  Send("REFILL_MAX_STAMINA_CRYSTAL", {}, done, kBlocks);
}

void GameSparksManager::RefillStamina_RewardAD(DataDone done) {
  Send("REFILL_HALF_STAMINA_REWARD_AD", {}, done, kBlocks);
}

// Decks, crafting, card packs and the shop.

void GameSparksManager::SaveDeckList(const std::vector<std::string>& deckList, DataDone done) {
  Send("SaveDeckList", {{"deckList", ToJsonArray(deckList)}}, done);
}

// Input is not blocked. After a time-out the caller hears of a failure though the card may have
// been made, and the record read afterwards shows which it was.
void GameSparksManager::CraftCardByDust(const std::string& cardId, int cardRarity, DataDone done) {
  Send("CraftCardByDust", {{"targetCardId", cardId}, {"targetCardRarity", cardRarity}}, done);
}

// The amount comes before the draw count in the parameters; both are plain ints, so the compiler
// does not notice a swap. The pool's id goes out under the key "id".
void GameSparksManager::GetGachaResult(int purchaseType, int amount, int drawCount, float paidCurrency,
                                       int poolID, DataDone done) {
  // The price is sent as text because a float widened to a double shows its rounding: 0.99f would
  // become 0.9900000095367432, while to_string gives "0.99".
  Send("Gacha",
       {{"purchaseType", purchaseType},
        {"drawCount", drawCount},
        {"amount", amount},
        {"paidCurrency", fmt::to_string(paidCurrency)},
        {"id", poolID}},
       done);
}

void GameSparksManager::GetCardPackDetails(DataDone done) {
  Send("GetCardPackDetails", {}, done, kReadsOnly | kHidesErrors);
}

void GameSparksManager::GetSilverCardPackDetails(DataDone done) {
  Send("GetSilverCoinPool", {}, done, kReadsOnly | kHidesErrors);
}

// In spite of its name this is sent as a change, without kReadsOnly, so an uncertain answer has
// the player's record read again. Its errors are hidden from the caller.
void GameSparksManager::GetCardReward(const std::string& cardId, int rewardCountNum,
                                      const std::string& poolID, int rarity, DataDone done) {
  Send("GetCardReward",
       {{"cardId", cardId}, {"rewardNum", rewardCountNum}, {"poolID", poolID}, {"rarity", rarity}}, done,
       kHidesErrors);
}

void GameSparksManager::GetShopList(const std::vector<std::string>& ids, DataDone done) {
  Send("SHOP_GET_DATA", {{"shopIDs", ToJsonArray(ids)}}, done, kReadsOnly);
}

// If the server answers that it could not confirm the purchase, input stays blocked until the
// player's record has been read again, and only then does the caller hear of the failure. After a
// time-out the block is lifted at once and the record follows later.
void GameSparksManager::ShopProductPurchase(const std::string& shopID, const std::string& recordID,
                                            int productID, bool isFree, CurrencyType currencyType,
                                            const std::string& discountCode, DataDone done) {
  Send("SHOP_PRODUCT_PURCHASE",
       {{"shopID", shopID},
        {"recordID", recordID},
        {"productID", productID},
        {"isFree", int{isFree}},
        {"currencyType", static_cast<int>(currencyType)},
        {"discountCode", discountCode}},
       done, kBlocks);
}

// The flag goes out as 1 or 0, like isFree in a purchase.
void GameSparksManager::ShopRefresh(const std::string& id, const std::string& recordID, bool rewardAD,
                                    DataDone done) {
  Send("SHOP_REFRESH_V2", {{"shopID", id}, {"recordID", recordID}, {"rewardAD", int{rewardAD}}}, done,
       kBlocks);
}

// Gifts, login rewards, missions and seasons.

void GameSparksManager::GetGiftList(DataDone done) { Send("GET_GIFT", {}, done, kReadsOnly | kBlocks); }

void GameSparksManager::ClearGift(DataDone done) { Send("CLEAR_GIFT", {}, done, kBlocks); }

// The two kinds of gift have separate id lists, and one of them may be empty: {4, 7} and {} send
// [4,7] and []. Both are vectors of int, so swapping them compiles but names the wrong gifts.
void GameSparksManager::ClaimGiftList(const std::vector<int>& idList, const std::vector<int>& userGiftIdList,
                                      DataDone done) {
  Send("CLAIM_GIFT_AND_USERGIFT_V2",
       {{"GIFTIDLIST", ToJsonArray(idList)}, {"USERGIFTIDLIST", ToJsonArray(userGiftIdList)}}, done, kBlocks);
}

void GameSparksManager::ClaimLogin(DataDone done) { Send("CLAIM_LOGIN", {}, done, kBlocks); }

// Not marked as a mere read although it is called a check: an uncertain answer has the player's
// record read again.
void GameSparksManager::CheckFirstLoginInDay(DataDone done) {
  Send("CHECK_NEW_DATE_LOGIN", {}, done, kBlocks);
}

// Leaves input free, so it can run behind a screen in use, unlike the milestone and mission lists
// below.
void GameSparksManager::GetBonusLoginData(DataDone done) { Send("GetBonusLoginData", {}, done, kReadsOnly); }

void GameSparksManager::GetMilestoneData(DataDone done) {
  Send("GET_MILESTONE_DATA", {}, done, kReadsOnly | kBlocks);
}

// All the ids go in one request and get one answer, so the caller hears a single success or
// failure for the whole list.
void GameSparksManager::ClaimMilestone_PlayerLevel(const std::vector<int>& idList, DataDone done) {
  Send("CLAIM_MILESTONE_PLAYERLEVEL", {{"IDLIST", ToJsonArray(idList)}}, done, kBlocks);
}

// Uses the same "IDLIST" key as the player level claim, so only the event's code tells the two
// kinds of milestone apart.
void GameSparksManager::ClaimMilestone_Ranking(const std::vector<int>& idList, DataDone done) {
  Send("CLAIM_MILESTONE_RANKING", {{"IDLIST", ToJsonArray(idList)}}, done, kBlocks);
}

void GameSparksManager::GetChallenge_Achievement(DataDone done) {
  Send("GET_ACHIEVEMENT", {}, done, kReadsOnly | kBlocks);
}

void GameSparksManager::GetChallenge_DailyMission(DataDone done) {
  Send("GET_DAILY_MISSION", {}, done, kReadsOnly | kBlocks);
}

// The three lists are separate events, and each request blocks and unblocks input for itself.
void GameSparksManager::GetChallenge_RuntimeMission(DataDone done) {
  Send("GET_RUNTIME_MISSION", {}, done, kReadsOnly | kBlocks);
}

void GameSparksManager::ClaimAchievement(const std::vector<int>& idList, DataDone done) {
  Send("CLAIM_ACHIEVEMENT", {{"IDLIST", ToJsonArray(idList)}}, done, kBlocks);
}

void GameSparksManager::ClaimDailyMission(const std::vector<int>& idList, DataDone done) {
  Send("CLAIM_DAILYMISSION", {{"IDLIST", ToJsonArray(idList)}}, done, kBlocks);
}

void GameSparksManager::ClaimRuntimeMission(const std::vector<int>& idList, DataDone done) {
  Send("CLAIM_RUNTIME_MISSION", {{"IDLIST", ToJsonArray(idList)}}, done, kBlocks);
}

// Claims both kinds with one block and one answer. The daily ids come first and take the plain
// "IDLIST" key, the reverse of the order in the method's name.
void GameSparksManager::ClaimRuntimeAndDailyMission(const std::vector<int>& dailyIdList,
                                                    const std::vector<int>& runTimeIdList, DataDone done) {
  Send("CLAIM_RUNTIME_AND_DAILY_MISSION",
       {{"IDLIST", ToJsonArray(dailyIdList)}, {"RUNTIMEIDLIST", ToJsonArray(runTimeIdList)}}, done, kBlocks);
}

void GameSparksManager::GetExpRewardSeason(DataDone done) {
  Send("Get_Exp_Reward_Season", {}, done, kReadsOnly);
}

// A reward is named by its season and its id together, so the caller has to pass the season that
// the reward was listed under.
void GameSparksManager::ClaimExpReward(int season, int rewardID, DataDone done) {
  Send("Claim_Exp_Reward", {{"season", season}, {"rewardID", rewardID}}, done, kBlocks);
}

void GameSparksManager::ResetExpRewardSeason(int season, DataDone done) {
  Send("Reset_Exp_Reward_Season", {{"season", season}}, done, kBlocks);
}

// Sent without kReadsOnly, so an uncertain answer has the player's record read again, which
// GetExpRewardSeason does not cause.
void GameSparksManager::GetRankSeasonData(DataDone done) { Send("GET_RANK_SEASON_DATA", {}, done); }

// Friends and cosmetics.

void GameSparksManager::SearchPlayer(int playerID, DataDone done) {
  // The player is named by the number under "inGameID", as in the friend and match requests below,
  // and not by the client's userId, which is a string.
  Send("SEARCH_PLAYER", {{"inGameID", playerID}}, done, kReadsOnly | kBlocks);
}

// A quiet call leaves input free and hides its errors, which suits a refresh in the background.
// Otherwise input is blocked and the caller gets the error to show.
void GameSparksManager::GetFrinedData(const std::vector<std::string>& keyList, DataDone done, bool isQuiet) {
  Send("FRIEND_DATA_GET", {{"keyList", ToJsonArray(keyList)}}, done,
       kReadsOnly | (isQuiet ? kHidesErrors : kBlocks));
}

void GameSparksManager::SendFriendRequest(int playerID, DataDone done) {
  Send("FRIEND_REQUEST_SEND", {{"inGameID", playerID}}, done, kBlocks);
}

// Accepting, rejecting, cancelling and unfriending take the other player's number and count as
// changes, so each has the record read again when its outcome is uncertain.
void GameSparksManager::AcceptFriendRequest(int playerID, DataDone done) {
  Send("FRIEND_REQUEST_ACCEPT", {{"inGameID", playerID}}, done, kBlocks);
}

void GameSparksManager::RejectFriendRequest(int playerID, DataDone done) {
  Send("FRIEND_REQUEST_REJECT", {{"inGameID", playerID}}, done, kBlocks);
}

void GameSparksManager::CancelFriendRequest(int playerID, DataDone done) {
  Send("FRIEND_REQUEST_CANCEL", {{"inGameID", playerID}}, done, kBlocks);
}

void GameSparksManager::Unfriend(int playerID, DataDone done) {
  Send("FRIEND_UNFRIEND", {{"inGameID", playerID}}, done, kBlocks);
}

void GameSparksManager::CheckFrinedRequestAndMatch(DataDone done) {
  Send("FRIEND_CHECK_REQUEST", {}, done, kReadsOnly | kBlocks);
}

// A "FriendMatch" push raises OnFriendMatchInvited without handing on any of its data, so a
// listener that needs details has to ask for them.
void GameSparksManager::GetFrinedMatch(DataDone done) {
  Send("FRIEND_MATCH_GET", {}, done, kReadsOnly | kBlocks);
}

void GameSparksManager::SendFrinedMatch(int playerID, DataDone done) {
  Send("FRIEND_MATCH_REQUEST", {{"inGameID", playerID}}, done, kBlocks);
}

void GameSparksManager::AcceptFrinedMatch(int playerID, DataDone done) {
  Send("FRIEND_MATCH_ACCEPT", {{"inGameID", playerID}}, done, kBlocks);
}

// Takes no player, unlike the sending and the accepting, so the server has to know the match from
// who is asking.
void GameSparksManager::CancelFrinedMatch(DataDone done) { Send("FRIEND_MATCH_CANCEL", {}, done, kBlocks); }

// All three ids go out on each call, including empty ones, so a caller that changes one passes the
// other two as well.
void GameSparksManager::SetPlayerAlias(const std::string& id1, const std::string& id2, const std::string& id3,
                                       FlagDone done) {
  Send("SET_PLAYER_ALIAS", {{"id1", id1}, {"id2", id2}, {"id3", id3}}, FlagOnly(done), kBlocks);
}

void GameSparksManager::SetEmojiSetting(const std::vector<int>& idList, FlagDone done) {
  Send("SET_EMOJI_SETTING", {{"IDLIST", ToJsonArray(idList)}}, FlagOnly(done));
}

// Both choices share one event and neither can be left out, so changing the icon alone means
// passing the present spine again.
void GameSparksManager::SetIcon(int iconID, int spineID, FlagDone done) {
  Send("SET_ICON_HOMESPINE", {{"iconID", iconID}, {"spineID", spineID}}, FlagOnly(done));
}

// Sends four choices together, so the caller fills in the present value of each one that does not
// change. An empty emote list is sent as an empty array and not left out. Unlike SetIcon, the
// caller also gets the reply's data.
void GameSparksManager::SetSelectedInventoryItem(int iconID, int spineID, const std::vector<int>& emoteIdList,
                                                 int cardBackId, DataDone done) {
  Send("SetSelectedInventoryItem",
       {{"iconID", iconID},
        {"spineID", spineID},
        {"emoteIdList", ToJsonArray(emoteIdList)},
        {"cardBackId", cardBackId}},
       done);
}

}  // namespace gemward
