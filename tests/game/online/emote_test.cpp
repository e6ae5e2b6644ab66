/*
 * Plays emotes in a duel and compares the places of the bubbles on each client with those the
 * panels give. One test goes through the wheel, as a player does; the other raises the room event
 * directly, with contents that the wheel would not write.
 */
#include <gmock/gmock.h>

#include "game/match/game_scene_mgr.h"
#include "game/match/hud/emote_panel.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

// Asking for the client comes first because the instance read next is that of the client in use.
EmotePanel& PanelOf(const Seat& seat) {
  seat.client();
  return *GameSceneMgr::instance->emotePanel;
}

// The bubbles showing on the seat's client, by where they are.
std::vector<Vec3> BubblesOn(const Seat& seat) {
  std::vector<Vec3> places;
  for (const Ref<EmotePopObj>& bubble : PanelOf(seat).node().GetAllInChildren<EmotePopObj>()) {
    places.push_back(bubble->node().position());
  }
  return places;
}

void OpenWheel(Duel& duel, const Seat& seat) {
  PanelOf(seat).SetEmoteButtons({1, 2, 3});
  seat.client().Hold(*seat.champion().ref);
  duel.world().RunUntil([&] { return PanelOf(seat).GetIsOpened(); }, "the wheel to open");
}

DUEL_SUITE(EmoteTest, kBothForms);

TEST_P(EmoteTest, AnEmoteShowsOnBothSidesOnceEveryFewSeconds) {
  Duel duel(GetParam(), {});
  OpenWheel(duel, duel.mine());
  duel.mine().client().Tap("EmotePanel/Wheel/Emote2");
  duel.world().Run(.5);
  EXPECT_THAT(BubblesOn(duel.mine()), testing::ElementsAre(PanelOf(duel.mine()).GetMyEmoteShowPosition()));
  // In the online form the opponent has a client of its own, where the bubble appears at the place
  // for the other side.
  if (GetParam() == DuelForm::Online) {
    EXPECT_THAT(BubblesOn(duel.enemy()),
                testing::ElementsAre(PanelOf(duel.enemy()).GetEnenyEmoteShowPosition()));
  }

  // Within the cool-down a tap sends nothing.
  OpenWheel(duel, duel.mine());
  // This wait lets the first bubble go, so an empty list after the tap shows that no new one came.
  duel.world().Run(1.5);
  duel.mine().client().Tap("EmotePanel/Wheel/Emote1");
  duel.world().Run(.5);
  EXPECT_TRUE(BubblesOn(duel.mine()).empty());
  if (GetParam() == DuelForm::Online) EXPECT_TRUE(BubblesOn(duel.enemy()).empty());
}

TEST(OnlineEmoteTest, AnEmoteAtAPlaceShowsThereAndOneFromNobodyShowsNothing) {
  Duel duel(DuelForm::Online, {});
  PanelOf(duel.enemy()).SetEmoteButtons({1});
  duel.mine().client();
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvSendEmots),
                                     R"({"id": "emote_1", "pos": [1, 2, 0]})");
  // The list checked below holds a single place, (1, 2, 0), so this id has left no bubble.
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvSendEmots), R"({"id": "emote_404"})");
  duel.world().Run(.5);
  EXPECT_THAT(BubblesOn(duel.enemy()), testing::ElementsAre(Vec3(1, 2, 0)));
}

}  // namespace
}  // namespace gemward
