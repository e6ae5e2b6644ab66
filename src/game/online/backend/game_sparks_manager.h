#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "engine/scene/component.h"
#include "services/completion.h"

namespace gemward {

enum class BattleMode;
enum class CurrencyType;
enum class Language;

struct AuthenticationResponse {
  std::string authToken;
  std::string userId;
  std::string displayName;
  bool newPlayer = false;
  // The error record of a failure.
  Json errors;
};

// The game's one way to the backend. Each method sends one request, and completes once, on a later frame.
// Input that a request blocks is released by its reply even when the completion's owner is gone.
class GameSparksManager : public Component {
 public:
  // The view holds the result or, for a failure, the error record if the request passes it on. It lasts only
  // for the call.
  using DataDone = Completion<bool, JsonView>;
  using FlagDone = Completion<bool>;
  using AuthDone = Completion<bool, const AuthenticationResponse&>;

  static inline Instance<GameSparksManager> instance;
  // This account has entered the game on another device.
  static inline PerApp<Event<>> OnMultiLoginDetected;
  // A friend's invitation to a match is waiting.
  static inline PerApp<Event<>> OnFriendMatchInvited;
  // Another player has answered a friend request that this one sent.
  static inline PerApp<Event<>> OnFriendRequestAnswered;

  // What to tell the player about a reply.
  static std::string GetResultMessage(JsonView data, const std::string& defaultErrorMsg = {});

  bool GetAvaliable() const;
  void Reconnect();
  // Signs out and drops the stored login.
  void Reset();

  // Both are empty while nobody is signed in.
  const std::string& authToken() const;
  const std::string& userId() const;
  const std::string& deviceId() const;

  // Signing in. With `doNotCreateNewAccount` the identity is bound to the account that is signed in.
  void CreateUnregisterPlayer(AuthDone done);
  void CreateUnregisterPlayer(const std::string& name, AuthDone done);
  void LoginByIDPassword(const std::string& ingameId, const std::string& password, AuthDone done);
  void LoginOrBindFacebook(const std::string& fbID, const std::string& accessToken,
                           bool doNotCreateNewAccount, AuthDone done);
  void LoginOrBindGooglePlay(const std::string& accessToken, const std::string& userID,
                             bool doNotCreateNewAccount, AuthDone done, const std::string& userName);
  // Neither of these is offered: both fail at once, with a reason.
  void LoginOrBindAppleSignIn(bool doNotCreateNewAccount, AuthDone done,
                              Completion<const std::string&> onFailed);
  void LoginOrBindSteamSignIn(bool doNotCreateNewAccount, AuthDone done,
                              Completion<const std::string&> onFailed);
  // With the name that was asked for.
  void ChangeDisplayName(const std::string& name, Completion<bool, const std::string&> done);

  // Entering the game, and the account's settings.
  // With the codes of the bound providers, and then "PW" when a password is set.
  void GetBindedState(Completion<bool, const std::vector<std::string>&> done);
  void GetEnterGameProperty(DataDone done);
  void CheckCanMatching(DataDone done);
  void PushRegistrationRequest(const std::string& pushId);
  // With the player record itself.
  void GetPlayerInfo(DataDone done);
  void SetNotificationSetting(bool fdMatch, DataDone done);
  void SetupPassword(const std::string& password, FlagDone done);
  void OnExternalAuthSuccess(const std::string& authToken, const std::string& platformCode, DataDone done);
  void OnPlayerEnterGame(const std::string& authToken, const std::string& deviceID, DataDone done);
  void CheckMultiLogin(DataDone done);
  void SetLanguage(Language language, FlagDone done);
  void SetIsRatedApp(DataDone done);
  void GetNotificationSetting(DataDone done);
  void UpdateReadTutorialState(int state, DataDone done);

  // Tables and configuration.
  void GetSampleDecks(DataDone done);
  void GetRankData(DataDone done);
  void GetEXPData(DataDone done);
  void GetBattleConfigData(DataDone done);
  void GetServerConfigData(const std::vector<std::string>& paramList, DataDone done);
  void GetAliasDict(DataDone done);
  void GetAnnouncementUrl(DataDone done);

  // Matches, snapshots and the story.
  // `receipt` is the rooms' word that the player sat in the match's room, or searched in one for long enough
  // to be offered the computer (RoomClient::receipt).
  void UpdatePlayerBeforeBattle(BattleMode battleMode, const std::string& myChampID,
                                const std::string& myDeckColor, const std::string& enemyChampID,
                                const std::string& enemyDeckColor, int enemyID, const std::string& enemyName,
                                const std::string& gameID, const std::string& receipt, DataDone done);
  // `winResult` is 1 for a win, 2 for a suspended match, and 0 otherwise.
  void UpdatePlayerAfterBattle(BattleMode battleMode, int winResult, const std::string& myChampID,
                               const std::string& myDeckColor, const std::string& enemyChampID,
                               const std::string& enemyDeckColor, int enemyID, const std::string& enemyName,
                               int64_t gameLength, const std::string& gameID, int silverCoin, DataDone done);
  void SaveMatchSnapshot(const std::string& roomID, const std::string& snapshotJson, DataDone done);
  void GetMatchSnapshot(const std::string& roomID, DataDone done);
  void GetStoryRecord(DataDone done);
  void UpdatePlayerBeforeStory(const std::string& id, int level, DataDone done);
  void UpdatePlayerAfterStory(const std::string& id, int level, bool isWin, int silverCoin, DataDone done);
  void RefillMaxStamina(DataDone done);
  void RefillStamina_RewardAD(DataDone done);

  // Decks, crafting, card packs and the shop.
  void GetPlayerDeckList(DataDone done);
  // With whether there is any; a failure counts as none.
  void CheckShopNewContent(FlagDone done);
  void SaveDeckList(const std::vector<std::string>& deckList, DataDone done);
  void CraftCardByDust(const std::string& cardId, int cardRarity, DataDone done);
  void GetGachaResult(int purchaseType, int amount, int drawCount, float paidCurrency, int poolID,
                      DataDone done);
  void GetCardPackDetails(DataDone done);
  void GetSilverCardPackDetails(DataDone done);
  void GetCardReward(const std::string& cardId, int rewardCountNum, const std::string& poolID, int rarity,
                     DataDone done);
  void GetShopList(const std::vector<std::string>& ids, DataDone done);
  void ShopProductPurchase(const std::string& shopID, const std::string& recordID, int productID, bool isFree,
                           CurrencyType currencyType, const std::string& discountCode, DataDone done);
  void ShopRefresh(const std::string& id, const std::string& recordID, bool rewardAD, DataDone done);

  // Gifts, login rewards, missions and seasons.
  void GetGiftList(DataDone done);
  void ClearGift(DataDone done);
  void ClaimGiftList(const std::vector<int>& idList, const std::vector<int>& userGiftIdList, DataDone done);
  void ClaimLogin(DataDone done);
  void CheckFirstLoginInDay(DataDone done);
  void GetBonusLoginData(DataDone done);
  void GetMilestoneData(DataDone done);
  void ClaimMilestone_PlayerLevel(const std::vector<int>& idList, DataDone done);
  void ClaimMilestone_Ranking(const std::vector<int>& idList, DataDone done);
  void GetChallenge_Achievement(DataDone done);
  void GetChallenge_DailyMission(DataDone done);
  void GetChallenge_RuntimeMission(DataDone done);
  void ClaimAchievement(const std::vector<int>& idList, DataDone done);
  void ClaimDailyMission(const std::vector<int>& idList, DataDone done);
  void ClaimRuntimeMission(const std::vector<int>& idList, DataDone done);
  void ClaimRuntimeAndDailyMission(const std::vector<int>& dailyIdList, const std::vector<int>& runTimeIdList,
                                   DataDone done);
  void GetExpRewardSeason(DataDone done);
  void ClaimExpReward(int season, int rewardID, DataDone done);
  void ResetExpRewardSeason(int season, DataDone done);
  void GetRankSeasonData(DataDone done);

  // Friends and cosmetics.
  void SearchPlayer(int playerID, DataDone done);
  // A quiet one leaves input on, for a reload that the player did not ask for.
  void GetFrinedData(const std::vector<std::string>& keyList, DataDone done, bool isQuiet = false);
  void SendFriendRequest(int playerID, DataDone done);
  void AcceptFriendRequest(int playerID, DataDone done);
  void RejectFriendRequest(int playerID, DataDone done);
  void CancelFriendRequest(int playerID, DataDone done);
  void Unfriend(int playerID, DataDone done);
  void CheckFrinedRequestAndMatch(DataDone done);
  void GetFrinedMatch(DataDone done);
  void SendFrinedMatch(int playerID, DataDone done);
  void AcceptFrinedMatch(int playerID, DataDone done);
  void CancelFrinedMatch(DataDone done);
  void SetPlayerAlias(const std::string& id1, const std::string& id2, const std::string& id3, FlagDone done);
  void SetEmojiSetting(const std::vector<int>& idList, FlagDone done);
  void SetIcon(int iconID, int spineID, FlagDone done);
  void SetSelectedInventoryItem(int iconID, int spineID, const std::vector<int>& emoteIdList, int cardBackId,
                                DataDone done);

 private:
  // How a request differs from the plain one.
  enum Manner : unsigned {
    kPlain = 0,
    kBlocks = 1 << 0,    // input is off until the reply
    kUnblocks = 1 << 1,  // the reply releases input that the caller has blocked
    kHidesErrors = 1 << 2,
    kHidesResult = 1 << 3,
    // Changes nothing that the player's record shows, so an answer that leaves in doubt whether it was done
    // needs no second look at the record.
    kReadsOnly = 1 << 4,
  };

  void Awake() override;

  void GetMessages(JsonView message);
  void Send(std::string_view eventCode, JsonObject attributes, DataDone done, unsigned manner = kPlain);
  void Request(std::string_view op, JsonObject body, DataDone done, unsigned manner = kPlain);
  void Authenticate(std::string_view op, JsonObject body, AuthDone done);
  void Connect(std::string_view provider, JsonObject credential, bool doNotCreateNewAccount, AuthDone done);
  DataDone FlagOnly(FlagDone done);
};

}  // namespace gemward
