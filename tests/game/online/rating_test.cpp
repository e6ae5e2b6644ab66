/*
 * Checks the popup that asks for a rating, from the stars it lights to what is stored afterwards.
 * The fixture signs a client in, listens for the star event and opens the popup, so a test starts
 * with it on its way to the screen. Results are read in three places: the recorded events, the
 * account on the server and the local preferences.
 */
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/in_app_rating_popup.h"
#include "services/services.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

class RatingTest : public testing::Test {
 protected:
  RatingTest() {
    SignInDirectly(client, "Ann");
    // Set before the popup opens, so that no star event is missed.
    Services::Get().analytics.onEvent = [this](std::string_view event,
                                               const AnalyticsParameters& parameters) {
      if (event == "rateStar") stars.push_back(parameters.at("Star"));
    };
    ConfigDataManager::instance->needPromptRatePopup = true;
    popup = Instantiate<InAppRatingPopup>(Assets::Get().FindTemplate("platform/RatingPopup"));
    popup->OpenMenu();
  }

  // One character per star from the left, so three stars give "***..".
  std::string LitStars() {
    std::string lit;
    for (int n = 1; n <= 5; ++n)
      lit += client.Find(fmt::format("Star{}", n))->Get<InAppRatingStarObj>()->GetIsOn() ? '*' : '.';
    return lit;
  }
  // The callback writes to a local, so the answer counts on it having run before the edit returns;
  // otherwise it stays false.
  bool IsRatedOnTheServer() {
    bool rated = false;
    world.backend().EditAccount(GameSparksManager::instance->userId(),
                                [&rated](server::Account& account) { rated = account.hasRatedApp; });
    return rated;
  }

  World world;
  // Declared after the world, which its initializer uses.
  Client& client = world.AddClient({.launch = false});
  Ref<InAppRatingPopup> popup;
  std::vector<std::string> stars;
};

TEST_F(RatingTest, AChosenNumberOfStarsIsKeptAndAskedForNoMore) {
  client.WaitFor("RatingPopup/Yes");
  EXPECT_EQ(LitStars(), "*****");
  // The constructor raised this flag; opening the popup has lowered it.
  EXPECT_FALSE(ConfigDataManager::instance->needPromptRatePopup);
  client.Tap("RatingPopup/Yes");
  EXPECT_TRUE(client.Shows("RatingPopup/Warning"));
  // Gives a request time to arrive, so the check below would notice a rating sent in spite of the
  // warning.
  world.Run(1);
  EXPECT_FALSE(IsRatedOnTheServer());

  client.Tap("Star3");
  EXPECT_EQ(LitStars(), "***..");
  client.Tap("RatingPopup/Yes");
  client.WaitUntilGone("RatingPopup");
  // A single entry also shows that the first Yes, which only warned, reported nothing.
  EXPECT_EQ(stars, std::vector<std::string>{"3"});
  EXPECT_TRUE(IsRatedOnTheServer());
  // Raised again so that the refusal below cannot come from the lowered flag.
  ConfigDataManager::instance->needPromptRatePopup = true;
  EXPECT_FALSE(GameSaveManager::instance->playerProfile.CheckNeedShowRating());
}

TEST_F(RatingTest, DecliningWaitsForAnotherDay) {
  ConfigDataManager::instance->needPromptRatePopup = true;
  // The prompt is still due before the tap on No, so the later refusal comes from declining.
  ASSERT_TRUE(GameSaveManager::instance->playerProfile.CheckNeedShowRating());
  client.Tap("RatingPopup/No");
  client.WaitUntilGone("RatingPopup");
  ConfigDataManager::instance->needPromptRatePopup = true;
  EXPECT_EQ(Preferences::Get().GetString("LastPopRate"), Clock::Get().LocalDate("%m%d%Y"));
  EXPECT_FALSE(GameSaveManager::instance->playerProfile.CheckNeedShowRating());
  EXPECT_TRUE(stars.empty());
}

}  // namespace
}  // namespace gemward
