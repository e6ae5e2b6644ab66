/*
 * Slides a box and its rows in from the right and out to the left. SetMenuStatus serves both the
 * toggle and the back button: it flips isOpen_, adds or removes the back listener, and starts Show
 * or Dismiss. Each of these collects the rows afresh and plays one sequence, whose closing
 * callback clears animating_ so that the next toggle is accepted.
 */
#include "game/menus/main/setting_menu.h"

#include "engine/assets/binder.h"
#include "engine/motion/tween.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"

namespace gemward {

namespace {

constexpr float kBoxSeconds = 0.8f;
constexpr float kShowPause = 1;
constexpr float kButtonSeconds = 0.5f;
constexpr float kDismissDelay = 0.3f;

}  // namespace

REGISTER_TYPE(SettingMenu);

void SettingMenu::Describe(Binder& binder) {
  FIELDS(settingMenuBoxImage, contentRoot, logoutButtonRoot, bindAcButtonRoot);
  METHOD(SetMenuStatus);
}

void SettingMenu::SetAsset(Sprite picture) {
  if (picture) settingMenuBoxImage->sprite = std::move(picture);
}

void SettingMenu::SetupPlatformBindingButton(const std::vector<std::string>&) {
  bindAcButtonRoot->SetActive(true);
}

void SettingMenu::SetMenuStatus() {
  // Tested before isOpen_ flips, so an ignored toggle leaves the state and the back listener in
  // step with the panel.
  if (animating_) return;
  isOpen_ = !isOpen_;
  if (isOpen_) {
    BackButtonManager::AddListenerToInstance(this);
    Show();
  } else {
    BackButtonManager::RemoveListenerToInstance(this);
    Dismiss();
  }
}

void SettingMenu::GetButtonTList() {
  buttonList_.clear();
  for (int i = 0; i < contentRoot->childCount(); ++i) {
    Node& row = contentRoot->child(i);
    // An inactive row is skipped so that it takes no slot in the stagger. What moves is the row's
    // first child, not the row itself, and only if it has a CanvasGroup.
    if (!row.activeSelf() || row.childCount() == 0) continue;
    if (const Ref<CanvasGroup> group = row.child(0).Get<CanvasGroup>()) buttonList_.push_back(group);
  }
}

void SettingMenu::Show() {
  animating_ = true;
  node().SetActive(true);
  GetButtonTList();
  Node& box = settingMenuBoxImage->node();
  box.anchoredPosition.x = kBoxHiddenX;
  // Dismiss leaves the box and its rows faded to 0, so their opacity has to be restored before
  // they slide in again.
  settingMenuBoxImage->color = kWhite;
  if (const Ref<CanvasGroup> group = box.Get<CanvasGroup>()) group->alpha = 1;
  for (const Ref<CanvasGroup>& button : buttonList_) {
    button->node().SetLocalPosition({kButtonHiddenX, 0, 0});
    button->alpha = 1;
  }
  Sequence sequence(this);
  sequence.Append(
      box.AnchoredMoveTo({kBoxShownX, box.anchoredPosition.y}, kBoxSeconds).Ease(Ease::InOutQuad));
  // The row moves below are inserted at times counted from the start, so they overlap the box: row
  // 3 runs from 0.3 to 0.8 s. The pause keeps animating_ set until at least 0.8 + 1 = 1.8 s.
  sequence.AppendInterval(kShowPause);
  for (size_t i = 0; i < buttonList_.size(); ++i) {
    Node& button = buttonList_[i]->node();
    sequence.Insert(
        static_cast<float>(i) * kButtonGap,
        button.LocalMoveTo({0, button.localPosition().y, 0}, kButtonSeconds).Ease(Ease::InOutQuad));
  }
  sequence.AppendCallback([this] { animating_ = false; });
}

void SettingMenu::Dismiss() {
  animating_ = true;
  GetButtonTList();
  Node& box = settingMenuBoxImage->node();
  Sequence sequence(this);
  sequence.Insert(kDismissDelay,
                  box.AnchoredMoveTo({kBoxLeftX, box.anchoredPosition.y}, kBoxSeconds).Ease(Ease::InOutQuad));
  // Its heading fades with it: a box faded alone would leave it over the banner on the left.
  const Ref<CanvasGroup> boxGroup = box.Get<CanvasGroup>();
  sequence.Insert(kDismissDelay,
                  (boxGroup ? boxGroup->FadeTo(0, kBoxSeconds) : settingMenuBoxImage->FadeTo(0, kBoxSeconds))
                      .Ease(Ease::InOutQuad));
  const size_t count = buttonList_.size();
  for (size_t i = 0; i < count; ++i) {
    const Ref<CanvasGroup>& button = buttonList_[i];
    // The last row leaves first: of three rows, row 2 starts at 0 s, row 1 at 0.1 s and row 0 at
    // 0.2 s.
    const float start = static_cast<float>(count - 1 - i) * kButtonGap;
    sequence.Insert(start,
                    button->node()
                        .LocalMoveTo({kButtonLeftX, button->node().localPosition().y, 0}, kButtonSeconds)
                        .Ease(Ease::InOutQuad));
    sequence.Insert(start, button->FadeTo(0, kButtonSeconds).Ease(Ease::InOutQuad));
  }
  sequence.AppendCallback([this] {
    animating_ = false;
    node().SetActive(false);
  });
}

}  // namespace gemward
