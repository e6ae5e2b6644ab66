#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/routine.h"
#include "engine/motion/tween.h"
#include "engine/scene/component.h"

namespace gemward {

class Button;
class CanvasGroup;
class Image;
class Text;

// The news banners of the main menu, in their order.
class MainSceneBannerData : public DataAsset {
 public:
  struct BannerData {
    void Describe(Binder& binder);

    // Its translation is the id of the banner's picture in that language; the term followed by "_Text" is its
    // caption.
    std::string localizeTerm;
    // Empty, "scene:Shop", or a web address for the system's browser.
    std::string redirect;
    std::string info;
    float startTs = 0;
    float endTs = 0;
  };

  void Describe(Binder& binder) override;

  std::vector<BannerData> bannerList;
  Template localizeBannerSource;
};

class MainSceneBannerController;

class MainSceneBannerItem : public Component {
 public:
  void Describe(Binder& binder) override;
  void SetContent(const MainSceneBannerData::BannerData& data);
  void OnClicked();

  Ref<MainSceneBannerController> controller;

 private:
  void Awake() override;
  void ShowPicture();

  // The picture, in the current language also after that has changed.
  Ref<Image> localize;
  Ref<Text> caption;
  MainSceneBannerData::BannerData _data;
};

// A strip of banners that turns to the next every few seconds; a banner leads to the shop or to a page.
class MainSceneBannerController : public Component {
 public:
  void Describe(Binder& binder) override;

  Routine SetUpDate();
  void NextBanner();
  void PreBanner();
  void OnBannerClicked(const MainSceneBannerData::BannerData* data);

  int currentIndex() const { return _currIndex; }
  size_t count() const { return _itemList.size(); }

 private:
  void Start() override;
  void Update() override;
  void MoveTo(int index);

  Ref<CanvasGroup> canvasGroup;
  Template bannerItemPrefab;
  Ref<Node> bannerContent;
  Ref<Button> previousButton;
  Ref<Button> nextButton;
  float nextBannerTimer = 5;

  std::vector<Ref<MainSceneBannerItem>> _itemList;
  std::shared_ptr<const MainSceneBannerData> bannerData;
  Ref<Node> _bannerSource;
  Tween currTween;
  bool isMoving_ = false;
  int _currIndex = 0;
  float _bannerWidth = 0;
  float _nextBannerTimer = 0;
  bool _isInited = false;
};

}  // namespace gemward
