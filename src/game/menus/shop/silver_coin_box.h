#pragma once

#include "engine/core/per_app.h"
#include "engine/scene/component.h"
#include "game/menus/shop/pack_data.h"

namespace gemward {

class Button;
class NoiseBarScaler;
class Text;

// The main menu's box that turns silver coins into packs of the silver pool, a few a day. Until it has a pool
// with a price it is greyed, takes no tap and shows no count. The menu's next visit shows what it showed last
// at once, until the daily checks bring the pool again.
class SilverCoinBoxController : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetData(int silverCoins, int dailyDrawCount, int dailyDrawLimit, bool drawnAll, PackDataPtr pool);
  void UpdateCoin(int newCoinAmount);
  void SetNumbers();
  void OnBoxClicked();
  void OnGetGachaResult(bool success, JsonView data);
  bool hasPool() const { return packdata && coinPerDraw > 0; }

  PackDataPtr packdata;
  float coinPerDraw = 0;
  int drawAmount = 0;
  int playerSilverCoinAmount = 0;
  bool hasDrawAllCard = false;
  int playerDailyDrawCount = 0;
  int playerDailyDrawLimit = 0;
  int remainCount = 0;

 private:
  // What the box showed last in this run of the game, and to whom.
  struct Shown {
    std::string playerId;
    int dailyDrawCount = 0;
    int dailyDrawLimit = 0;
    bool drawnAll = false;
    PackDataPtr pool;
  };

  void Awake() override;
  void Fail(std::string_view log);

  Ref<Text> silverCoinAmountText_;
  Ref<NoiseBarScaler> coinBar_;
  Ref<Button> boxButton_;
  Ref<Text> remainText_;
  Ref<Node> clearText_;
  static inline PerApp<Shown> lastShown_;
};

}  // namespace gemward
