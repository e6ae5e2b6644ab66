/*
 * Turns one pack entry of the backend's JSON into a PackData and decides whether that pack can
 * still be bought. Reading never fails on an absent field, as FromJson names a fallback where the
 * type's own would mislead. Packs that share a packId are not grouped here, so subPoolList is left
 * empty for the caller to fill.
 */
#include "game/menus/shop/pack_data.h"

namespace gemward {
namespace {

// Card ids may come as numbers or as text and leave as text either way, so 1042 and "1042" give
// the same entry.
std::vector<std::string> Texts(JsonView list) {
  std::vector<std::string> texts;
  for (const JsonView item : list.Items())
    texts.push_back(item.AsLong() ? std::to_string(item.Long()) : item.String());
  return texts;
}

}  // namespace

PackData PackData::FromJson(JsonView json) {
  PackData pack;
  pack.id = json["id"].Int();
  pack.packId = json["packId"].Int();
  pack.packImg = json["packImg"].String();
  pack.packGroupImg = json["packGroupImg"].String();
  pack.packDescription = json["packDescription"].String();
  pack.coinPrice = json["coinPrice"].Float(-1);
  pack.crystalPrice = json["crystalPrice"].Float(-1);
  pack.ticketId = json["ticketId"].Int(-1);
  pack.ticketPrice = json["ticketPrice"].Float(-1);
  pack.dustPrice = json["dustPrice"].Float(-1);
  pack.silverPrice = json["silverPrice"].Float(-1);
  pack.cardPoolId = json["cardPoolId"].String();
  pack.specialOffer = json["specialOffer"].Bool();
  pack.timer = json["timer"].Bool();
  pack.endTime = json["endTime"].Long();
  pack.buyLimit = json["buyLimit"].Int(-1);
  pack.packPerDraw = json["packPerDraw"].Int(1);
  pack.hasDrawAllCard = json["hasDrawAllCard"].Bool();
  pack.disableWhenDrawAllCard = json["disableWhenDrawAllCard"].Bool();
  pack.webviewURL = json["webviewURL"].String();
  pack.groupWebviewURL = json["groupWebviewURL"].String();
  pack.showGroupView = json["showGroupView"].Bool(true);
  const JsonView loop = json["loopReward"];
  // Without a loopReward the max falls to 0 and the interval to -1, which makes
  // LoopRewardData::Exists false.
  pack.loopReward = {loop["max"].Int(), loop["interval"].Int(-1), Texts(loop["cards"])};
  for (const JsonView milestone : json["reward"].Items())
    pack.reward.push_back({milestone["count"].Int(), Texts(milestone["cards"])});
  pack.packRecordData = {json["packRecordData"]["count"].Int(),
                         json["packRecordData"]["rewardGained"].Ints()};
  pack.rewardAD = json["rewardAD"].Bool();
  pack.newCardList = Texts(json["newCardList"]);
  pack.coinDiscountPrice = json["coinDiscountPrice"].Float(-1);
  pack.crystalDiscountPrice = json["crystalDiscountPrice"].Float(-1);
  pack.ticketDiscountPrice = json["ticketDiscountPrice"].Float(-1);
  pack.dustDiscountPrice = json["dustDiscountPrice"].Float(-1);
  pack.silverDiscountPrice = json["silverDiscountPrice"].Float(-1);
  return pack;
}

// With a buyLimit of 10 the tenth purchase sells the pack out, while -1 sets no limit. Having
// drawn every card counts only where the pack also sets disableWhenDrawAllCard.
bool PackData::IsSoldOut() const {
  return (buyLimit != -1 && packRecordData.count >= buyLimit) || (hasDrawAllCard && disableWhenDrawAllCard);
}

}  // namespace gemward
