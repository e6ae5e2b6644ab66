#pragma once

#include <chrono>
#include <map>

#include "game/data/cards/card_data.h"
#include "game/data/config/battle_mode.h"
#include "game/data/config/game_config_data.h"

namespace gemward {

class YesNoPopupMenu;

// One row of the rank table.
struct RankDataDTO {
  static RankDataDTO FromJson(JsonView json);

  int rank = 0;
  int expNeed = 0;  // the score at which this rank begins
  int tier = 0;
  int division = 0;
};

// One row of the level table.
struct EXPDataDTO {
  static EXPDataDTO FromJson(JsonView json);

  int lv = 0;
  int expNeed = 0;  // from the level below
  int rewardType = 0;
  int rewardID = 0;
  int quantity = 0;
};

// The daily window for matchmaking, in UTC.
struct CheckMatchData {
  static CheckMatchData FromJson(JsonView json);

  std::chrono::minutes canMatchStartTime{0};
  std::chrono::minutes canMatchEndTime{0};
  bool canMatch = false;
  std::string message;  // how the term ends that is shown while it is closed
};

// "I" to "V", and the empty text for any other number.
std::string DivisionInRoman(int division);

// Holds the tuning record and the values that the backend sends, and decides when the player must go back to
// the title.
class ConfigDataManager : public Component {
 public:
  enum class BackTitleReason { None, Update, MultiLogin };
  using RarityTable = std::map<CardData::Rarity, int>;

  static inline Instance<ConfigDataManager> instance;

  void Describe(Binder& binder) override;

  // Takes the backend's battle configuration, with the lists of disabled cards and champions. False, with
  // nothing changed, when a key that it must have is missing.
  [[nodiscard]] bool SetBattleConfig(JsonView config);
  void SetRankDataDic(const std::vector<RankDataDTO>& rows);
  void SetEXPDataDic(const std::vector<EXPDataDTO>& rows);

  // The silver coins for a defeated pawn. Both give 0 where their table has no entry.
  int GetMinionCoinAmount(BattleMode mode, CardData::Rarity rarity) const;
  int GetCraftCardDustValueByRarity(CardData::Rarity rarity) const;
  // Such as "Gold III". Empty for a rank that the table lacks.
  std::string GetRankText(int rank) const;

  // A return is needed for new content, for a changed configuration, and when the server does not answer.
  Routine CheckNeedToBackTitle(std::function<void(bool isNeeded, BackTitleReason)> callback);
  void CheckAndShowBackTitle(Action onNotNeeded = {});
  // When the request fails the player is sent back to the title and the callback is not called.
  void CheckHaveMultipleLogin(std::function<void(bool isMultipleLogin)> callback);
  void ShowBackTitlePopup(BackTitleReason reason);
  Ref<YesNoPopupMenu> ShowOverlayYesNoPopup(const std::string& message, Action onYes, Action onNo);
  void GoToStorePage() const;

  std::shared_ptr<GameConfigData> gameConfigData;

  int winBattleRankPoint = 0, loseBattleRankPoint = 0;
  int winBattleEXP = 0, loseBattleEXP = 0;
  int winBattleCoin = 0, loseBattleCoin = 0;
  int dustLimit = 10000;
  int gameMaxSilverCoin = 100;
  int snapshotVersion = 0;
  std::map<int, int> matchingRange;  // seconds waited, to the range of rank scores allowed by then
  int maxDisconnectCount = 3;
  std::string currentBattleTheme = "Default";
  std::string assetBundleSuffix;
  bool needPromptRatePopup = false;
  CheckMatchData checkMatchData;
  std::map<int, RankDataDTO> rankDataDic;
  std::map<int, EXPDataDTO> expDataDic;
  std::map<BattleMode, RarityTable> silverCoinDic;
  RarityTable rarityDustDic;
  std::vector<std::string> disableCraftCardList;
  std::vector<std::string> disableStoryList;
  int goldCardDustRate = 2;
  int craftCardDustRate = 4;

 private:
  void Awake() override { instance.ClaimPersistent(this); }

  Template confirmUpdatePopup_;
  Template yesNoPopup_;
  std::string storePage_;
  Ref<Node> backTitlePopup_;
};

}  // namespace gemward
