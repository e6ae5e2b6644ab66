/*
 * Keeps the silver coin box in step with the player's coins and handles draws made from it.
 * SetData, UpdateCoin and a successful draw reply all go through SetNumbers, which redraws the
 * widgets from the fields and stores a snapshot in lastShown_ for a later Awake to restore. A
 * click hands the pool to GachaManager's detail popup, and the reply comes back to
 * OnGetGachaResult, which updates profile and box before the gacha machine plays.
 */
#include "game/menus/shop/silver_coin_box.h"

#include <cmath>

#include "base/log.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/ui/animation/noise_bar_scaler.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

}  // namespace

REGISTER_TYPE(SilverCoinBoxController);

void SilverCoinBoxController::Describe(Binder& binder) {
  FIELDS(silverCoinAmountText_, coinBar_, boxButton_, remainText_, clearText_);
  METHOD(OnBoxClicked);
}

// The snapshot is used only while no pool is set and only for the player it was taken for, so one
// player's counts are not shown to another. Coins come from the profile, since the snapshot does
// not hold them.
void SilverCoinBoxController::Awake() {
  const Shown& shown = *lastShown_;
  if (!hasPool() && shown.pool && shown.playerId == Profile().playerid)
    SetData(Profile().playerSilverCoin, shown.dailyDrawCount, shown.dailyDrawLimit, shown.drawnAll,
            shown.pool);
}

void SilverCoinBoxController::SetData(int silverCoins, int dailyDrawCount, int dailyDrawLimit, bool drawnAll,
                                      PackDataPtr pool) {
  playerSilverCoinAmount = silverCoins;
  playerDailyDrawCount = dailyDrawCount;
  playerDailyDrawLimit = dailyDrawLimit;
  hasDrawAllCard = drawnAll;
  packdata = std::move(pool);
  // Without a pool the price becomes 0, which makes hasPool false and sends SetNumbers down its
  // greyed path.
  coinPerDraw = packdata ? packdata->silverPrice : 0;
  SetNumbers();
}

void SilverCoinBoxController::UpdateCoin(int newCoinAmount) {
  playerSilverCoinAmount = newCoinAmount;
  SetNumbers();
}

void SilverCoinBoxController::SetNumbers() {
  // Past this check the price is above 0, so the divisions below are defined. Returning here
  // leaves lastShown_ as it was.
  if (!hasPool()) {
    boxButton_->interactable = false;
    silverCoinAmountText_->SetText("");
    remainText_->node().SetActive(false);
    coinBar_->node().SetActive(false);
    coinBar_->SetPrecentage(0);
    return;
  }
  drawAmount = static_cast<int>(std::floor(static_cast<float>(playerSilverCoinAmount) / coinPerDraw));
  remainCount = playerDailyDrawLimit - playerDailyDrawCount;
  remainText_->SetText(fmt::format("{}/{}", remainCount, playerDailyDrawLimit));
  remainText_->node().SetActive(!hasDrawAllCard);
  if (clearText_) clearText_->SetActive(hasDrawAllCard);
  silverCoinAmountText_->SetText(fmt::format("{}/{}", playerSilverCoinAmount, fmt::to_string(coinPerDraw)));
  coinBar_->node().SetActive(true);
  // The bar shows the coins left over towards the next draw: 250 coins at a price of 100 give a
  // drawAmount of 2 and a bar of 0.5, while exactly 200 give an empty bar.
  coinBar_->SetPrecentage(
      hasDrawAllCard ? 0 : std::fmod(static_cast<float>(playerSilverCoinAmount), coinPerDraw) / coinPerDraw);
  // A remainCount of 0 does not grey the box; the click still passes that count to the popup.
  boxButton_->interactable = !hasDrawAllCard;
  *lastShown_ = {Profile().playerid, playerDailyDrawCount, playerDailyDrawLimit, hasDrawAllCard, packdata};
}

void SilverCoinBoxController::OnBoxClicked() {
  if (!hasPool() || !GachaManager::instance) return;
  SoundManager::instance->PlaySFX("useCoin");
  GachaManager::instance->ShowPackDetailPopup(
      PackPurchaseType::SilverCoin, packdata->silverPrice, packdata->packPerDraw, remainCount,
      Common::GetTranslatedImage("ShopBanner/" + packdata->packImg), packdata,
      WhileAlive(this, [this](bool success, JsonView data) { OnGetGachaResult(success, data); }),
      packdata->webviewURL);
}

void SilverCoinBoxController::Fail(std::string_view log) {
  PopupManager::instance->DismissLoading();
  LogDebug("{}", log);
  PopupManager::instance->ShowNotice(Translate("Shop/PurchaseFail_text"));
}

void SilverCoinBoxController::OnGetGachaResult(bool success, JsonView data) {
  // Both failure checks come before the first write, so a failed reply leaves profile and box
  // unchanged.
  if (!success) return Fail("OnGetGachaResult Failed");
  LogDebug("OnGetGachaResult {}", ToText(data.json()));
  const bool isAdvert = data.Has("nextRewardADDrawTime");
  const int updatedCurrency = data["updatedCurrency"].Int(-1);
  // A reply that paid nothing for a currency draw failed, whatever cards it names.
  if (!data["gachaResult"].IsArray() || updatedCurrency == -1) return Fail("OnGetGachaResult Process Failed");
  if (isAdvert)
    GachaManager::instance->nextRewardADDrawTime = data["nextRewardADDrawTime"].Long();
  else
    UpdateCoin(updatedCurrency), Profile().playerSilverCoin = updatedCurrency;

  const std::vector<std::string> cards = data["gachaResult"].Strings();
  // Read before the loop adds the new cards, because PlayGachaMachine is given the collection as
  // it stood before the draw.
  const auto before = GameSaveManager::instance->GetOwnedCardDict();
  for (const std::string& card : cards) GameSaveManager::instance->AddOwnCard(card, 1);
  const int updatedDust = data["updatedDust"].Int(Profile().GetPlayerDust());
  if (MainSceneMgr::instance) MainSceneMgr::instance->UpdateDust(updatedDust, true);
  Profile().SetPlayerDust(updatedDust);
  if (data.Has("updatedSilverCoinDrawCount")) playerDailyDrawCount = data["updatedSilverCoinDrawCount"].Int();
  hasDrawAllCard = data["isAllDrawn"].Bool();
  // UpdateCoin drew the box with the old count and flag, so it is drawn again now that both are
  // current.
  SetNumbers();
  if (MainSceneMgr::instance) MainSceneMgr::instance->SetTopCanvasShown(false);
  GachaManager::instance->PlayGachaMachine(cards, data["dustList"].Ints(), PackPurchaseType::SilverCoin,
                                           before, data["drawCount"].Int());
  PopupManager::instance->DismissLoading();
}

}  // namespace gemward
