/*
 * Loads what the game needs at start-up and before each scene, and lets go of it again. Both loads
 * ask for their bundles together through a BundleSet, wait until all have ended, and then either
 * hand the contents to the managers or report an error. What is loaded is held in two places, the
 * bundles in AssetBundleManager and the tables and pictures in the other managers, so both
 * clean-ups have to deal with both.
 */
#include "base/log.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/data/scenes/upcoming_match.h"
#include "game/data/util/lookup.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

namespace {

using Names = std::vector<std::string>;

constexpr char kBattleBundle[] = "game_battle";

// Several bundles on their way at once.
class BundleSet {
 public:
  // All bundles are asked for before anything is awaited, so that their downloads can overlap.
  explicit BundleSet(const Names& names) {
    for (const std::string& name : names)
      requests_[name] = AssetBundleManager::instance->DownloadOrLoadAssetBundle(name);
  }

  // A failed request counts as done, yet the others are still awaited. An empty set is done at
  // once, since all_of holds for no elements.
  bool IsDone() const {
    return std::ranges::all_of(requests_, [](const auto& entry) { return entry.second->IsDone(); });
  }
  // The map is ordered by name, so when "carddata" and "vfx" both fail, the error of "carddata" is
  // the one given.
  std::string error() const {
    for (const auto& [name, request] : requests_) {
      if (!request->error.empty()) return request->error;
    }
    return {};
  }
  // The name must be one that was given to the constructor, or at() throws. The bundle is null
  // after a failure, so check error() before using it.
  const BundlePtr& operator[](const std::string& name) const { return requests_.at(name)->bundle; }

 private:
  std::map<std::string, BundleRequestPtr> requests_;
};

Names BundlesOfScene(const std::string& sceneName) {
  static const std::map<std::string, Names> bundles = {
      {kMainScene, {"main_scene_asset", "shop_scene_asset"}},
      {kStoryScene, {"story_scene_asset"}},
      {kShopScene, {"shop_scene_asset"}},
      // With these loaded, every card's pictures are at hand, whatever brings the card into the match.
      {kGameScene,
       {kBattleBundle, CardDataManager::kImageBundle, CardDataManager::kIconBundle,
        CardDataManager::kLayerBundle}},
  };
  // A scene that is not listed gets no names, and its load then ends without an error.
  return ValueOr(bundles, sceneName);
}

void LoadPlayerGameResource(const PlayerResources& player) {
  CardDataManager& cards = *CardDataManager::instance;
  for (const std::string& cardId : player.cardIds) {
    // A card without a definition is only logged, and does not stop the match from loading.
    if (!cards.GetCardDataById(cardId)) LogDebug("Can not find CardData with cardId: {}", cardId);
  }
  cards.LoadAndCacheCardbackImage(player.cardBackID);
}

void LoadGameSceneResource(const Bundle& battleBundle) {
  // This comes first because LoadAndCacheCardbackImage reads the CardBackData table, and caches
  // nothing while that is not loaded.
  BundleResourcesManager::instance->InitGameSceneAsset(battleBundle);
  if (!UpcomingMatch::current) return;
  for (const PlayerResources& player : UpcomingMatch::current->Players()) LoadPlayerGameResource(player);
}

}  // namespace

Routine AssetBundleManager::ReadyResource(Done done) {
  const BundleSet bundles({"carddata", "champions", "audio_sfx", "vfx", "asset_data", "item_asset"});
  co_await bundles;
  // A request ends with a bundle or with an error, so past this line every bundle in the set can
  // be dereferenced.
  if (!bundles.error().empty()) co_return done(bundles.error());

  CardDataManager::instance->Init(bundles["carddata"]);
  if (const auto champions = bundles["champions"]->LoadData<ChampionsData>("ChampsData")) {
    // The bots' table may be missing, in which case Init gets a null pointer. Without "ChampsData"
    // Init is not called at all.
    const auto botChampions = bundles["champions"]->LoadData<ChampionsData>("BotChampsData");
    ChampDataManager::instance->Init(*champions, botChampions.get());
  }
  SoundManager::instance->CreateSFXDict(bundles["audio_sfx"]->LoadData<SFXData>("SFXData"));
  VFXManager::instance->SetVfxData(bundles["vfx"]->LoadData<VFXData>("VFXData"));
  const Bundle& tables = *bundles["asset_data"];
  CardDataManager::instance->cardInGamePositionData =
      tables.LoadData<InGameCardPositionData>("InGameCardPositionData");
  BundleResourcesManager::instance->InitItemsAsset(*bundles["item_asset"]);
  BundleResourcesManager::instance->battleThemeData = tables.LoadData<BattleThemeData>("BattleThemeData");
  done({});
}

Routine AssetBundleManager::ReadySceneResource(std::string sceneName, Done done) {
  const BundleSet bundles(BundlesOfScene(sceneName));
  co_await bundles;
  // The error is tested first, since the battle's bundle may be null after one. For other scenes
  // it is enough that their bundles are loaded.
  if (bundles.error().empty() && sceneName == kGameScene) LoadGameSceneResource(*bundles[kBattleBundle]);
  done(bundles.error());
}

void AssetBundleManager::UnloadLoadedResource() {
  CardDataManager::instance->ReleaseCachedSprite();
  BundleResourcesManager::instance->ReleaseResource();
  // Erasing a name that is not loaded does nothing, so one list serves every scene. The item and
  // theme tables stay with BundleResourcesManager even though their bundles go here.
  for (const char* name :
       {"item_asset", "bg_asset", "banner", "shop_scene_asset", "main_scene_asset", "game_battle",
        "image_card_icon", "image_card_ingame", "image_card_layer", "champion_spine", "champions",
        "asset_data", "shopbanner", "bot_card_data", "story_scene_asset", "story_ingame"})
    UnloadAssetBundle(name);
}

void AssetBundleManager::ReleaseResources() {
  UnloadAllAssetBundle();
  // Requests still under way are forgotten, here and with initializing_ below, so later calls do
  // not share them.
  downloadAssetBundleDict_.clear();
  CardDataManager::instance->ReleaseResource();
  ChampDataManager::instance->ReleaseResource();
  SoundManager::instance->ReleaseResource();
  VFXManager::instance->ReleaseResource();
  BundleResourcesManager::instance->ReleaseResource();
  initializing_.reset();
  // From here isInited() is false until a new manifest is set.
  manifest.reset();
}

}  // namespace gemward
