/*
 * Walks through the places where the game hands out rewards: the calendar and its bonus event, the
 * gift box, the season's track, and the missions and milestones. Most steps go by input, but some
 * panels and tabs are opened or built directly in code. A walk that claims something waits for the
 * Collect button of the reward popup and collects before it goes on.
 */
#include "engine/assets/assets.h"
#include "engine/widgets/canvas.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/missions/challenge_tab.h"
#include "game/menus/rewards/missions/milestone_tab.h"
#include "game/menus/rewards/season/exp_reward_bar.h"
#include "game/ui/views/view_controller.h"
#include "lab/tour.h"
#include "support/reward_steps.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

// Looks the node up afresh on each call, so that a walk need not hold a reference across a reload
// of the menu. The index counts from zero, and at() rejects one past the last step. The track must
// already be present, since what Find returns is used unchecked.
Node& Step(Client& player, size_t index) {
  player.Use();
  return *player.Find("SeasonTrack")->Get<ExpRewardBar>()->steps().at(index)->node().Find("Reward");
}

// The back arrow tapped as the day's coins come up: the calendar closes and the coins' popup stands over the
// menu.
TOUR(calendar_tap) {
  World& world = tour.world();
  Client& player = world.AddClient({.launch = false});
  // With false as the last argument the daily greeting is left for the walk to handle, which is
  // why the calendar can be waited for next.
  EnterMainMenu(player, "Wanderer", false);
  Node& back = player.WaitFor("Calendar_View/BackRoot/Back");
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display"); }, "the coins");
  // Taps a point on the screen, worked out from the arrow's node, and not a node or a name: the
  // coins' popup is already showing at this moment.
  player.Tap(Canvas::LocalToScreen(back));
  player.WaitUntilGone("Calendar_View");
  tour.Shot(player, "closed", 1);
}

// The day's greeting with a bonus-login event running, the side buttons with their badges, and the gift box.
TOUR(rewards) {
  World& world = tour.world();
  // The event's dates are set before the client is added, so that they are in place when the
  // greeting opens with the bonus panel.
  world.backend().Configure("/login_calendar/bonusEvents/0/startDate", 20260612);
  world.backend().Configure("/login_calendar/bonusEvents/0/endDate", 20260630);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer", false);

  player.WaitFor("bonus_login_panel/Box/Redeem");
  tour.Shot(player, "bonus_panel", 1);
  player.Tap("bonus_login_panel/Box/Redeem");
  world.RunUntil([&] { return player.Shows("bonus_login_panel/Box/Day1/Tick/vfx_receiveBonus"); },
                 "the tick");
  // Settles for 0.15 seconds where the default is 0.6, to catch the tick's effect soon after it
  // appears.
  tour.Shot(player, "bonus_redeeming", 0.15);
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the day's box");
  tour.Shot(player, "bonus_redeemed", 1);
  CollectRewards(player);
  player.Tap("bonus_login_panel/Box/Confirm/Button");
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the day's rewards");
  tour.Shot(player, "calendar_rewards", 1);
  CollectRewards(player);
  tour.Shot(player, "calendar", 0.5);
  player.Tap("Calendar_View/BackRoot/Back");
  player.WaitFor("AnnouncementSplit_View/Close");
  tour.Shot(player, "news", 1);
  player.Tap("AnnouncementSplit_View/Close");
  PassDailyGreeting(player);
  player.WaitFor("GiftButton/Badge");
  tour.Shot(player, "side_buttons", 1);

  player.Tap("GiftButton");
  player.WaitFor("GiftBox_View/Content/Panel/ReceiveAll");
  tour.Shot(player, "gift_box", 1);
  player.Tap("GiftBox_View/Content/Panel/ReceiveAll");
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the gifts");
  tour.Shot(player, "gifts_received", 1);
  CollectRewards(player);
  tour.Shot(player, "gift_box_empty", 0.5);
  player.Tap("GiftBox_View/Content/Panel/SwitchPage");
  tour.Shot(player, "gift_box_received", 0.5);
  player.Tap("GiftBox_View/BackRoot/Back");
  player.WaitUntilGone("GiftBox_View");

  // An event's last day, whose big box waits.
  const Json coins(JsonObject{{"reward", JsonArray{JsonObject{{"itemtype", 2}, {"quantity", 100}}}}});
  const Json chest(JsonObject{{"icon", JsonObject{{"iconType", 99}, {"iconID", "3"}}},
                              {"reward", JsonArray{JsonObject{{"itemtype", 1}, {"quantity", 200}}}}});
  // All seven boxes are set up with the coins, and the last one again with the chest. The two
  // dates passed below, counting both ends, also span seven days. The last box is passed a second
  // time on its own, as the big one.
  std::vector<RewardBoxData> boxes(7);
  for (RewardBoxData& box : boxes) box.Setup(coins);
  boxes.back().Setup(chest);
  player.Use();
  MainSceneMgr::instance->ShowBonusLoginPanel("MainScene/BonusLogin_Winter_Title", boxes, boxes.back(), 6,
                                              "20260612", "20260618", {});
  player.WaitFor("bonus_login_panel/Box/Redeem");
  tour.Shot(player, "bonus_last_day", 1);
}

// The season's track: a box's contents, ranked wins that fill it, a claimed step, an opened box and a reset.
TOUR(season_track) {
  World& world = tour.world();
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  // The same step is tapped twice in this walk. Before the wins it opens a popup of the box's
  // contents; after them it opens the box itself.
  player.Tap(Step(player, 1));
  player.WaitFor("exp_reward_content_popup/Box/Confirm");
  tour.Shot(player, "box_contents", 1);
  player.Tap("exp_reward_content_popup/Box/Confirm");
  world.Run(0.5);

  WinRankedMatches(player, 5);
  ReloadMainMenu(player);
  // The blocker marks the time in which the track fills. The first picture is taken 0.3 seconds
  // after it appears, and the steps are tapped only once it has gone.
  world.RunUntil([&] { return player.Shows("SeasonTrack/Blocker"); }, "the track's animation");
  tour.Shot(player, "charging", 0.3);
  player.WaitUntilGone("SeasonTrack/Blocker");
  tour.Shot(player, "charged", 0.5);
  player.Tap(Step(player, 0));
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the step's reward");
  tour.Shot(player, "step_claimed", 1);
  CollectRewards(player);
  player.Tap(Step(player, 1));
  player.WaitFor("exp_reward_open_box/Tap");
  tour.Shot(player, "open_box", 1);
  player.Tap("exp_reward_open_box/Tap");
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the box's rewards");
  tour.Shot(player, "box_opened", 1);
  CollectRewards(player);
  // The reset comes last, after steps 0 and 1 have been claimed, since the pictures before it need
  // the filled track.
  player.Tap("SeasonTrack/Reset");
  player.WaitFor("@MainScene/SeasonTrack_Reset_Text");
  tour.Shot(player, "reset", 1);
}

// The missions and the milestones, as the profile view places them.
TOUR(missions) {
  World& world = tour.world();
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  // The wins come before the tabs are built, so that Setup finds the progress already made. The
  // reload and the greeting are also over by then, and do not disturb the nodes placed by hand
  // below.
  WinRankedMatches(player, 4);
  ReloadMainMenu(player);
  PassDailyGreeting(player);
  player.Use();
  Node& layer = *ViewController::instance->popupViewLayer_T;
  // The profile view itself is not opened. A shade on the popup layer holds a panel, and the panel
  // holds one tab at a time.
  Node& shade = Instantiate(Assets::Get().builtIn().LoadTemplate("kit/shade"), layer);
  // The profile view's panel, which the tabs lie on.
  Node& panel = Instantiate(Assets::Get().builtIn().LoadTemplate("kit/panel"), shade);
  panel.SetSize({1240, 800});
  const auto challenges =
      Instantiate<ChallengeTab>(Assets::Get().builtIn().LoadTemplate("rewards/challenge_tab"), panel);
  challenges->Setup(RuntimeData::GetInstance());
  tour.Shot(player, "missions", 1);
  challenges->SwitchChallengeSubTag(ChallengeTab::ChallengeType::Achievement);
  tour.Shot(player, "achievements", 0.5);
  // Returns to the daily missions, because the cell tapped next belongs to that list. Its reward
  // is collected before the completed missions are pictured.
  challenges->SwitchChallengeSubTag(ChallengeTab::ChallengeType::DailyMission);
  player.Tap(*challenges->dailyMissionCellDict.at(1));
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the mission's reward");
  CollectRewards(player);
  challenges->SwitchChallengeSubTag(ChallengeTab::ChallengeType::Completed);
  tour.Shot(player, "completed", 0.5);
  // The first tab goes before the second is placed on the same panel, so that they do not lie over
  // each other. Nothing may use challenges after this.
  challenges->node().Destroy();
  const auto milestones =
      Instantiate<MilestoneTab>(Assets::Get().builtIn().LoadTemplate("rewards/milestone_tab"), panel);
  milestones->Setup(RuntimeData::GetInstance());
  tour.Shot(player, "milestones", 1);
  milestones->SwtichMilestone(MilestoneTab::MilestoneType::Ranking);
  tour.Shot(player, "rank_milestones", 1);
  // The panel and the milestones were instantiated beneath the shade, so this is the one node left
  // to destroy.
  shade.Destroy();
}

}  // namespace
}  // namespace gemward
