#pragma once

#include "engine/scene/component.h"

namespace gemward {

class CanvasGroup;
class ConfirmPopupMenu;
class Image;
class Text;

// What shows between two scenes: a veil, or the loading screen with its bars. The scene loader drives it.
class LoadingSceneMgr : public Component {
 public:
  static inline Instance<LoadingSceneMgr> instance;

  void Describe(Binder& binder) override;

  // These fetch the pictures of the screen and of the veil. Without them it shows what it was built with.
  Routine LoadAsset() { return LoadPicture("UI_BG_map", bgImage_); }
  Routine LoadLoadingScreenImage() { return LoadPicture("loading", loadingImage_); }
  void SetLoadingText(const std::string& text);

  // Puts the loading screen in the place of the veil, or the other way round.
  void ShowLoadingScreen(bool show);
  // Out of a scene or of the screen, to the cover; and from the cover in again.
  Tween FadeOut(CanvasGroup& cover) const { return Fade(cover, 0, 1); }
  Tween FadeIn(CanvasGroup& cover) const { return Fade(cover, 1, 0); }

  // From 0 to 1. The side bars charge in the first half and the middle ones in the second.
  void SetProgress(float progress);
  // Puts the breathing bars in the place of the charging ones.
  void StartBreathing();

  // The scene's resources cannot be had. It leads back to the title.
  void SetLoadFailPopup(bool gotoBattle);

  Ref<CanvasGroup> fadeImage;       // covers the loading screen
  Ref<CanvasGroup> inOutFadeImage;  // the veil, which covers the scenes

 private:
  void Awake() override;
  Routine LoadPicture(std::string name, Ref<Image> image);
  Tween Fade(CanvasGroup& cover, float from, float to) const;
  void OpenPopup(std::string_view term, Action onConfirm);

  Ref<Node> loadingScreen_;
  Ref<Image> bgImage_;
  std::vector<Ref<Image>> sideBars_;
  std::vector<Ref<Image>> midBars_;
  Ref<CanvasGroup> bars_;
  Ref<Text> percent_;
  Ref<Text> loadingText_;
  Ref<Node> loadingSprite_;
  Ref<Image> loadingImage_;
  Ref<ConfirmPopupMenu> confirmPopup_;
  float fadeSpeed_ = 4;
  float breathingRate_ = 2;
  bool isBreathing_ = false;
};

}  // namespace gemward
