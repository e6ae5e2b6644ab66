/*
 * Drives one adverts manager through three requests to watch: one before the world has run at all,
 * one given up, and one collected.
 */
#include <gtest/gtest.h>

#include "game/online/platform/google_mobile_ads_manager.h"
#include "services/services.h"
#include "support/world.h"

namespace gemward {
namespace {

TEST(AdvertTest, OnlyAnAdvertWatchedToItsEndEarnsItsRewardAndOnlyOnce) {
  World world;
  Client& player = world.AddClient({.launch = false});
  auto& adverts = Node::Create("Adverts").Add<GoogleMobileAdsManager>();
  int rewards = 0;
  int notReady = 0;
  int reported = 0;
  Services::Get().attribution.onEvent = [&](std::string_view event, const auto&) {
    reported += event == "IT_finish";
  };
  const auto watch = [&] {
    adverts.UserChoseToWatchAd({adverts, [&] { ++rewards; }}, {adverts, [&] { ++notReady; }});
  };

  watch();
  EXPECT_EQ(notReady, 1);
  world.Run(1);
  watch();
  player.Tap("@Advert/GiveUp");
  world.Run(10);
  EXPECT_EQ(rewards, 0);

  // The manager takes a new request after one that was given up.
  watch();
  player.Tap("@Advert/Collect");
  world.Run(10);
  EXPECT_EQ(rewards, 1);
  // Two finishes stand against one reward, so the event does not mean that a reward was earned.
  EXPECT_EQ(reported, 2);
  EXPECT_FALSE(player.Shows("@Advert/Title"));
}

}  // namespace
}  // namespace gemward
