#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/json.h"

namespace gemward {

struct PackRewardData {
  // The packs bought that reach it.
  int count = 0;
  std::vector<std::string> cards;
};

struct PackRecordData {
  int count = 0;
  // The milestones claimed, and an entry for each loop reward claimed.
  std::vector<int> rewardGained;
};

struct LoopRewardData {
  // -1: no end.
  int max = 0;
  int interval = -1;
  std::vector<std::string> cards;

  bool Exists() const { return max != 0 && interval != -1; }
};

// One pool of cards on sale, as the backend lists it. Prices are per pack; -1 means not sold for that.
struct PackData {
  static PackData FromJson(JsonView json);

  int id = 0;
  int packId = 0;
  std::string packImg;
  std::string packGroupImg;
  std::string packDescription;
  float coinPrice = -1;
  float crystalPrice = -1;
  int ticketId = -1;
  float ticketPrice = -1;
  float dustPrice = -1;
  float silverPrice = -1;
  std::string cardPoolId;
  bool specialOffer = false;
  bool timer = false;
  int64_t endTime = 0;
  int buyLimit = -1;
  int packPerDraw = 1;
  bool hasDrawAllCard = false;
  bool disableWhenDrawAllCard = false;
  std::string webviewURL;
  std::string groupWebviewURL;
  bool showGroupView = true;
  LoopRewardData loopReward;
  std::vector<PackRewardData> reward;
  PackRecordData packRecordData;
  bool rewardAD = false;
  std::vector<std::shared_ptr<PackData>> subPoolList;
  std::vector<std::string> newCardList;
  float coinDiscountPrice = -1;
  float crystalDiscountPrice = -1;
  float ticketDiscountPrice = -1;
  float dustDiscountPrice = -1;
  float silverDiscountPrice = -1;

  bool IsSoldOut() const;
};

using PackDataPtr = std::shared_ptr<PackData>;

}  // namespace gemward
