/*
 * Loads an advert on waking and another each time one closes. A request while one is ready stores
 * the caller's completion, puts up the panel and shows the advert; the earned event then runs that
 * completion.
 */
#include "game/online/platform/google_mobile_ads_manager.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "game/online/platform/flurry_manager.h"
#include "services/services.h"

namespace gemward {
namespace {

constexpr std::string_view kAdvertPanel = "platform/Advert";

}  // namespace

REGISTER_TYPE(GoogleMobileAdsManager);

void GoogleMobileAdsManager::Awake() {
  if (!instance.ClaimPersistent(this)) return;
  RewardedAdvert& advert = Services::Get().advert;
  // Both handlers are in place before the first load starts.
  advert.onEarnedReward = WhileAlive(this, [this] { HandleUserEarnedReward(); });
  advert.onClosed = WhileAlive(this, [this] { HandleRewardedAdClosed(); });
  advert.Load();
}

void GoogleMobileAdsManager::UserChoseToWatchAd(Completion<> onEarned, Completion<> onLoading) {
  RewardedAdvert& advert = Services::Get().advert;
  if (!advert.IsLoaded()) return onLoading();
  // Replaces a completion left over from an advert that was closed before its reward was earned.
  earnedRewardCallBack = std::move(onEarned);
  Instantiate(Assets::Get().FindTemplate(kAdvertPanel));
  advert.Show();
  FlurryManager::LogEventToBoth(FlurryManager::KEY_IT_SHOWN);
}

void GoogleMobileAdsManager::LogRewardGet(const std::string& eventKey) {
  FlurryManager::LogEventToBoth(FlurryManager::KEY_REWARDAD_GET, {{"watch_for", eventKey}});
}

// The slot is emptied before the call, so the completion runs once and may itself ask for another
// advert.
void GoogleMobileAdsManager::HandleUserEarnedReward() { std::exchange(earnedRewardCallBack, {})(); }

void GoogleMobileAdsManager::HandleRewardedAdClosed() { Services::Get().advert.Load(); }

}  // namespace gemward
