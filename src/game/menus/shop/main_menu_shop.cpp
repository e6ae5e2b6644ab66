// The main menu's part of the shop: the badge of its button and the silver-coin box.

#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/silver_coin_box.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {

void MainSceneMgr::CheckShopNewContent() {
  GameSparksManager::instance->CheckShopNewContent({this, [this](bool hasNews) {
                                                      // A reply without news hides the badge as well, so
                                                      // one left from an earlier check goes out.
                                                      if (shopNewIcon) shopNewIcon->SetActive(hasNews);
                                                    }});
}

void MainSceneMgr::SetTopCanvasShown(bool shown) {
  if (topCanvas) topCanvas->node().SetActive(shown);
}

// Asks the server for the silver pool and passes the reply to the silver-coin box, with the coins
// held when the reply comes, not when it was asked for.
void MainSceneMgr::GetSilverCoinPool() {
  GameSparksManager::instance->GetSilverCardPackDetails(
      {this, [this](bool success, JsonView data) {
         // The box is looked up when the reply arrives. After a failure, or without a box, nothing
         // of the reply is used.
         if (!success || !silverCoinBoxController) return;
         auto pool = std::make_shared<PackData>(PackData::FromJson(data["silverPool"]));
         silverCoinBoxController->SetData(playerProfile->playerSilverCoin, data["dailyDrawCount"].Int(),
                                          data["dailyDrawLimit"].Int(), data["hasDrawAllCard"].Bool(),
                                          std::move(pool));
         // A reply without this field leaves the earlier time standing.
         if (data.Has("nextRewardADDrawTime") && GachaManager::instance)
           GachaManager::instance->nextRewardADDrawTime = data["nextRewardADDrawTime"].Long();
       }});
}

}  // namespace gemward
