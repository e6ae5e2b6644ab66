/*
 * Takes a client through ranked wins and their rewards without playing a battle. WinRankedMatches
 * sends the before and after requests itself and adds the replied experience to the profile; the
 * other two steps go through the menu and its popup.
 */
#include "support/reward_steps.h"

#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/online/backend/game_sparks_manager.h"
#include "support/world.h"

namespace gemward {

void WinRankedMatches(Client& client, int count) {
  for (int match = 0; match < count; ++match) {
    // Against the computer of a long ranked search, begun after the last match.
    client.world().Run(World::kSearchSeconds);
    // Run steps the other clients too, so this one is made current before the instances are read.
    client.Use();
    GameSparksManager& backend = *GameSparksManager::instance;
    const std::string game = fmt::format("SinglePlay_{}", match);
    // With no opponent named, the receipt dates the search 60 seconds back, which the 61 seconds
    // just run cover.
    const std::string receipt =
        client.world().Receipt(backend.userId(), static_cast<int>(BattleMode::Ranking),
                               fmt::format("search_{}", client.world().unixMillis()));
    // Empty until the reply comes. A refusal is stored as -1, so it ends the wait at once instead
    // of stalling.
    std::optional<int> exp;
    backend.UpdatePlayerBeforeBattle(BattleMode::Ranking, "champ_0", "Red", "champ_1", "Violet", 0, "Bot",
                                     game, receipt, {&backend, [](bool, JsonView) {}});
    backend.UpdatePlayerAfterBattle(
        BattleMode::Ranking, 1, "champ_0", "Red", "champ_1", "Violet", 0, "Bot", 300, game, 0,
        {&backend, [&exp](bool success, JsonView reply) { exp = success ? reply["addEXP"].Int() : -1; }});
    client.world().RunUntil([&exp] { return exp.has_value(); }, "the match's result");
    if (*exp < 0) throw HarnessError("the server refused a match's result");
    GameSaveManager::instance->playerProfile.getExp += *exp;
  }
}

void ReloadMainMenu(Client& client) {
  client.Use();
  SceneLoader::instance->LoadScene(kMainScene);
  client.WaitForScene(kMainScene);
  client.world().RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
}

void CollectRewards(Client& client) {
  World& world = client.world();
  world.RunUntil([&] { return client.Shows("GiftReceivePopup/Display/Collect"); }, "the rewards");
  // The popup shows before its rewards have settled enough to take a tap.
  world.Run(1);
  client.Tap("GiftReceivePopup/Display/Collect");
  client.WaitUntilGone("GiftReceivePopup");
}

}  // namespace gemward
