/*
 * Brings a client from a fresh launch to the main menu, and in and out of battles, by calling the
 * managers directly for the sign-in and tapping the interface after it. SignInDirectly must come
 * first, since it makes the managers and fills the configuration and the profile that the other
 * steps read. EnterMainMenu builds on it, and PassDailyGreeting, PressBattle and LeaveBattleResult
 * then act on the open scenes. Each step advances the world until a reply or a node appears, so a
 * missing one ends as a stall that names what was awaited.
 */
#include "support/sign_in.h"

#include <charconv>

#include "engine/assets/assets.h"
#include "engine/widgets/pointer.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "support/world.h"

namespace gemward {
namespace {

using Request = void (GameSparksManager::*)(GameSparksManager::DataDone);

// Sends one request and steps the world until its reply, so requests made this way run one after
// another. A refusal is kept as a JSON null, which still gives the optional a value: the wait ends
// and the call throws.
Json Ask(Client& client, Request request) {
  std::optional<Json> reply;
  GameSparksManager& backend = *GameSparksManager::instance;
  (backend.*
   request)({&backend, [&reply](bool success, JsonView data) { reply = success ? data.json() : nullptr; }});
  client.world().RunUntil([&reply] { return reply.has_value(); }, "a reply");
  if (reply->is_null()) throw HarnessError("the backend refused a request of the sign-in");
  return *reply;
}

// The decks of a reply, kept under the key followed by 0 or 1, 2 and so on.
std::vector<DeckInfoPtr> DecksOf(const Json& reply, std::string_view key, int first) {
  std::vector<DeckInfoPtr> decks;
  // Reading stops at the first missing number: with deck0, deck1 and deck3 in the reply, two decks
  // come back.
  for (int i = first; JsonView(reply).Has(fmt::format("{}{}", key, i)); ++i)
    decks.push_back(
        std::make_shared<DeckInfo>(DeckInfo::FromJson(JsonView(reply)[fmt::format("{}{}", key, i)])));
  return decks;
}

template <class Row>
std::vector<Row> RowsOf(const Json& reply, std::string_view key) {
  std::vector<Row> rows;
  for (const JsonView row : JsonView(reply)[key].Items()) rows.push_back(Row::FromJson(row));
  return rows;
}

}  // namespace

void SignInDirectly(Client& client, const std::string& playerName) {
  World& world = client.Use().world();
  // Instantiating the loader brings up the managers whose instances are used from here on; the
  // loader itself is not needed afterwards.
  Instantiate(Assets::Get().FindTemplate("managers/loader")).Destroy();

  GameSparksManager& backend = *GameSparksManager::instance;
  bool isSignedIn = false;
  backend.CreateUnregisterPlayer(playerName,
                                 {&backend, [&](bool success, const auto&) { isSignedIn = success; }});
  // A refused sign-in leaves the flag false, so it shows as a stall once the patience runs out.
  world.RunUntil([&] { return isSignedIn; }, "the sign-in");

  ConfigDataManager& config = *ConfigDataManager::instance;
  config.SetRankDataDic(RowsOf<RankDataDTO>(Ask(client, &GameSparksManager::GetRankData), "rankTable"));
  config.SetEXPDataDic(RowsOf<EXPDataDTO>(Ask(client, &GameSparksManager::GetEXPData), "expTable"));
  const Json battleConfig = Ask(client, &GameSparksManager::GetBattleConfigData);
  const Json record = Ask(client, &GameSparksManager::GetPlayerInfo);
  PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  // The profile is only filled when the battle configuration was accepted, as the first failure
  // ends the test.
  if (!config.SetBattleConfig(battleConfig) || !profile.SetPlayerInfoByGSData(record, true)) {
    throw HarnessError("a reply of the sign-in lacks a key");
  }
  // Comes after both the rank table and the player's record have been stored.
  profile.UpdatePlayerRank();

  AssetBundleManager& bundles = *AssetBundleManager::instance;
  const BundleRequestPtr manifest = bundles.Initialize();
  world.RunUntil([&] { return manifest->IsDone(); }, "the manifest");
  // The callback gives an empty text on success, so having a value marks the end and the text
  // tells the outcome.
  std::optional<std::string> error;
  bundles.StartRoutine(bundles.ReadyResource([&error](const std::string& text) { error = text; }));
  world.RunUntil([&] { return error.has_value(); }, "the start-up data");
  if (!error->empty()) throw HarnessError(*error);
}

void EnterMainMenu(Client& client, const std::string& playerName, bool passGreeting) {
  SignInDirectly(client, playerName);
  GameSaveManager& save = *GameSaveManager::instance;
  save.sampleDeckInfoList = DecksOf(Ask(client, &GameSparksManager::GetSampleDecks), "sampleDeck", 1);
  save.cachedDeckInfoList = DecksOf(Ask(client, &GameSparksManager::GetPlayerDeckList), "deck", 0);
  // The words of titles, as the title scene stores them.
  const Json aliases = Ask(client, &GameSparksManager::GetAliasDict);
  // An entry "12" holding "Champion" and "3" is stored as aliasKeyDict[12] = {"Champion", 3}. Text
  // that does not start with a number leaves the 0 set beforehand.
  for (const auto& [id, entry] : JsonView(aliases)["aliasData"].Entries()) {
    const std::string group = entry.At(1).String();
    int number = 0;
    int groupNumber = 0;
    std::from_chars(id.data(), id.data() + id.size(), number);
    std::from_chars(group.data(), group.data() + group.size(), groupNumber);
    save.aliasKeyDict[number] = {entry.At(0).String(), groupNumber};
  }
  SceneLoader::instance->LoadScene(kMainScene);
  client.WaitForScene(kMainScene);
  client.world().RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
  if (passGreeting) PassDailyGreeting(client);
}

void PassDailyGreeting(Client& client) {
  World& world = client.world();
  // A pending step of the tutorial comes in place of the daily checks.
  constexpr int kStepsBeforeTheChecks[] = {0, 1, 3, 5, 8, 9};
  client.Use();
  // An account at state 3 returns here at once, while one at 10, the world's default, goes on to
  // the checks.
  if (std::ranges::count(kStepsBeforeTheChecks, GameSaveManager::instance->playerProfile.tutorialState) > 0)
    return;
  // Selects the client at each call, because the condition runs between frames in which other
  // clients are stepped.
  const auto hasSeason = [&client] {
    client.Use();
    return GameSaveManager::instance->rankSeasonData.has_value();
  };
  // The calendar need not come. When only the season arrives, the taps below are skipped and the
  // next wait ends without a frame.
  world.RunUntil([&] { return client.Shows("Calendar_View") || hasSeason(); }, "the calendar or the season");
  if (client.Shows("Calendar_View")) {
    world.RunUntil([&] { return client.Shows("GiftReceivePopup/Display/Collect"); }, "the day's rewards");
    world.Run(1);
    client.Tap("GiftReceivePopup/Display/Collect");
    client.WaitUntilGone("GiftReceivePopup");
    client.Tap("Calendar_View/BackRoot/Back");
    client.WaitFor("AnnouncementSplit_View/Close");
    world.Run(0.5);
    client.Tap("AnnouncementSplit_View/Close");
  }
  world.RunUntil(hasSeason, "the season");
  // The badge's requests follow the season's, each blocking input until its reply.
  world.RunUntil(
      [&client] {
        client.Use();
        return !Pointer::Get().blocked;
      },
      "the badge's requests");
}

void PressBattle(Client& client, const char* cell) {
  client.Tap(cell);
  client.WaitFor("DeckSelection");
  client.world().Run(0.5);
  client.Tap("Deck1");
  client.Use();
  // A ranked match needs the season's data before the button is pressed; other modes go straight
  // on.
  if (MainSceneMgr::instance->battleMode == BattleMode::Ranking)
    client.world().RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); },
                            "the season");
  client.Tap("PlayButton");
}

void LeaveBattleResult(Client& client) {
  World& world = client.world();
  // Finding the button is not enough: a dialogue or popup over it can leave no point that a tap
  // would reach.
  const auto canLeave = [&] {
    const Ref<Node> leave = client.Find("BattleResultPage/Leave");
    return leave && client.ReachablePoint(*leave);
  };
  // A round closes at most one dialogue and one rewards popup, then looks again. The limit of 20
  // keeps an endless series from looping forever.
  for (int shown = 0; shown < 20 && !canLeave(); ++shown) {
    world.RunUntil(
        [&] {
          return canLeave() || client.Shows("DialogueTouch") ||
                 client.Shows("GiftReceivePopup/Display/Collect");
        },
        "the result");
    // The rewards settle before they take a tap.
    world.Run(1);
    // Both are tested separately after the pause, since either may have appeared or gone while the
    // world ran.
    if (client.Shows("DialogueTouch")) client.Tap("DialogueTouch");
    if (client.Shows("GiftReceivePopup/Display/Collect")) client.Tap("GiftReceivePopup/Display/Collect");
  }
  client.Tap("BattleResultPage/Leave");
}

}  // namespace gemward
