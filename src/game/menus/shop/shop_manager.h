#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/menus/shop/pack_data.h"

namespace gemward {

class BundleShopView;
class Button;
class GetCardRewardPopup;
class Image;
class NoiseBarScaler;
class PackCanvas;
class PopUpMenu;
class ShopView;
class Text;

// The shop scene: its three pages (card packs, the rotating shops and the bundles) behind a fade, the
// player's currencies, and the replies of pack draws and reward claims.
class ShopManager : public Component {
 public:
  static inline Instance<ShopManager> instance;

  void Describe(Binder& binder) override;

  // Asks for the packs again, behind the loading overlay.
  void RetreiveData();
  void CheckIsAllDataGet();
  void OnGetCardPackDetailsFinished(bool success, JsonView data);

  void PackButtonOnClick();
  void BundleButtonOnClick();
  void ShopButtonOnClick(Action fadOutCallback = {});
  // The tab of the rotating shops.
  void ShopTabOnClick();
  void BackButtonOnClick();
  Routine SwitchCanvas(Ref<Node> targetCanvas, Action fadeOutCallBack);

  // Each sets a currency of the profile to a new total and shows it.
  void UpdateDiamond(int count, bool animate);
  void UpdateCoin(int count, bool animate);
  void UpdateDust(int count, bool animate);
  void UpdateSilverCoin(int count, bool animate);
  void NumberTextAnimation(Ref<Text> label, int fromNumber, int toNumber, bool animate);
  Routine ChangeDustValue(int initNum, int desNum, float animationTime);

  void OnGetGachaResult(bool success, JsonView data);
  void OpenChooseCardPopup(std::map<int, std::vector<std::string>> rewardCardDict,
                           std::vector<int> canGetReward, std::vector<int> rewardGained, int packID,
                           int cardPerDraw, int rewardGainCount, LoopRewardData loopReward);
  void OnGetCardRewardFinished(bool success, JsonView data);

  Ref<Node> popupCanvas;
  Ref<Node> topcanvas;
  Ref<Node> backBtn;
  Ref<PopUpMenu> crystalNotEnoughPopup;
  Ref<Image> packNewIcon;
  Ref<Button> bundleShopBtn;
  Ref<BundleShopView> bundleShopView;
  Ref<ShopView> shopView;
  Ref<PackCanvas> packCanvasView;
  std::string packIDs;
  bool isSceneAssetReady = false;
  bool getCardPackSuccess = false;
  bool getCardPackFailed = false;

  Ref<Node> currentCanvas() const { return currentCanvas_; }
  Ref<Node> packCanvas() const { return packCanvas_; }

 private:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  Routine LoadAsset();
  Routine FadeOut(Ref<Image> targetImage);
  Routine FadeIn(Ref<Image> targetImage);
  void ContinueDraw(JsonObject reply);

  Ref<Image> fadeImage_;
  float fadeSpeed_ = 5;
  Ref<Image> blockingImage_;
  Ref<Node> packCanvas_;
  Ref<Image> bgImage_;
  Template getCardRewardPopupPrefab_;
  Ref<GetCardRewardPopup> getCardRewardPopup_;
  Ref<Text> coinText_;
  Ref<Text> crystalText_;
  Ref<Text> playerDustText_;
  Ref<Text> silverCoinText_;
  Ref<NoiseBarScaler> palyerDustBar_;
  Ref<Node> currentCanvas_;
  bool isFirstRetreiveCalled_ = false;
  bool isSwitching_ = false;
};

}  // namespace gemward
