/*
 * Drives the current client's PlayerInfo directly, without playing cards, and reads back its
 * crystals, natures and coins. The duel only provides the starting state.
 */
#include "game/match/player_info.h"

#include <gmock/gmock.h>

#include "game/data/cards/card_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_bar.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Nature = CardData::Nature;

PlayerInfo& MyInfo() { return GameSceneMgr::instance->info(Side::Mine); }

// A letter for each crystal: usable or spent.
std::string Crystals() {
  std::string letters;
  for (const ManaBar::Crystal& crystal : MyInfo().manaBar->crystals())
    letters += crystal.isUsable ? 'u' : 's';
  return letters;
}

TEST(PlayerInfoTest, ManaIsSpentFromTheLeftAndComesBackFromTheRight) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.mana = 5}});
  MyInfo().UseMana(4);
  EXPECT_EQ(Crystals(), "ssssu");
  MyInfo().RechargeMana(3);
  EXPECT_EQ(Crystals(), "suuuu");
  MyInfo().UseMana(2);
  EXPECT_EQ(Crystals(), "sssuu");
  // RemoveMana takes a position, not an amount: 3 takes the usable fourth crystal out of "sssuu",
  // leaving "sssu", and 0 then takes the spent first one, leaving "ssu".
  MyInfo().RemoveMana(3);
  MyInfo().RemoveMana(0);
  EXPECT_EQ(Crystals(), "ssu");
  EXPECT_EQ(duel.mine().client().TextOf("MyManaBar"), "<size=30>1</size><size=21>/3</size>");
}

TEST(PlayerInfoTest, TheTenthCrystalIsTheLastAndBringsItsNature) {
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.mana = 9}, .cards = {Minion(1, 1).Of(Nature::Blue).Named("blue")}});
  const CardData& blue = *CardDataManager::instance->GetCardDataById("blue");
  EXPECT_FALSE(MyInfo().HaveCertainManaNature(Nature::Blue));
  // The tenth crystal arrives spent, hence the 's' at the end. The next call finds the bar full,
  // returns false and adds neither a crystal nor a second blue.
  EXPECT_TRUE(MyInfo().AddMaxManaCount(blue, false));
  EXPECT_FALSE(MyInfo().AddMaxAndUsableManaCount(blue, true, false));
  EXPECT_EQ(Crystals(), "uuuuuuuuus");
  EXPECT_EQ(MyInfo().GetManaCountOf(Nature::Blue), 1);
}

TEST(PlayerInfoTest, CoinsAreCappedOnlineAndNotGivenInTraining) {
  for (const DuelForm form : kBothForms) {
    Duel duel(form, {});
    duel.mine().client();
    const int most = ConfigDataManager::instance->gameMaxSilverCoin;
    // One below the cap plus 5 would be 4 above it; online the amount stops at the cap, and
    // against the bot it stays at 0.
    MyInfo().AddCoin(most - 1);
    MyInfo().AddCoin(5);
    EXPECT_EQ(MyInfo().GetCoinAmount(), form == DuelForm::Online ? most : 0);
  }
}

}  // namespace
}  // namespace gemward
