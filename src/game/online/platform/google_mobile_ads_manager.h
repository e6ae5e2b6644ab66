#pragma once

#include <string>

#include "engine/scene/component.h"
#include "services/completion.h"

namespace gemward {

// Keeps one rewarded advert loaded, and plays it on request.
class GoogleMobileAdsManager : public Component {
 public:
  static inline Instance<GoogleMobileAdsManager> instance;

  // `onEarned` runs once, after an advert that was watched to its end; `onLoading` when none is ready.
  void UserChoseToWatchAd(Completion<> onEarned, Completion<> onLoading);
  // `eventKey` says what the advert was watched for.
  void LogRewardGet(const std::string& eventKey);

 private:
  void Awake() override;

  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();

  Completion<> earnedRewardCallBack;
};

}  // namespace gemward
