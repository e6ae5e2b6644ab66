/*
 * Wires a row of tabs so that one going on puts the others off, and slides the row in and out.
 * Setup gives the tabs the actions that do this, so it comes before any click or Switch that
 * should have that effect. The home positions are recorded once, and each slide takes its goals
 * from them.
 */
#include "game/ui/controls/tag_list_controller.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/layout.h"

namespace gemward {
namespace {

constexpr float kButtonAnimationTimeGap = 0.1f;
constexpr float kButtonAnimationTime = 0.2f;

}  // namespace

REGISTER_TYPE(TagListController);

void TagListController::Describe(Binder& binder) { FIELDS(buttonList, buttonDismissLocalDirection); }

void TagListController::Setup(const std::vector<TagContent>& contents, bool ignoreNames) {
  // The shorter list decides: with three contents and five tabs, the last two tabs keep what they
  // had.
  for (int i = 0; i < std::min(std::ssize(contents), std::ssize(buttonList)); ++i) {
    if (!ignoreNames) buttonList[i]->Setup(contents[i].tagText);
    buttonList[i]->Setup([this, i, onSwitch = contents[i].OnSwitch](bool on) {
      if (onSwitch) onSwitch(on);
      // A tab that is on takes no clicks, so the user can leave it only by choosing another.
      buttonList[i]->button->interactable = !on;
      // The others run their own actions with `on` false and stop at this check, so the calls do
      // not go round.
      if (on) SwitchOffOtherTag(i);
    });
  }
  RecordButtonOriginPos();
}

// An index outside the list, such as -1, switches every tab off.
void TagListController::SwitchOn(int index, bool updateLookOnly) {
  for (int i = 0; i < std::ssize(buttonList); ++i) {
    // Set here too, since with `updateLookOnly` the tab's action, which would set it, does not
    // run.
    buttonList[i]->button->interactable = i != index;
    buttonList[i]->Switch(i == index, updateLookOnly);
  }
}

void TagListController::SwitchOffOtherTag(int index) {
  for (int i = 0; i < std::ssize(buttonList); ++i) {
    if (i != index) buttonList[i]->Switch(false);
  }
}

void TagListController::RecordButtonOriginPos() {
  // Recorded only once, because after a slide away the tabs no longer stand at home. The layout is
  // settled first, so that the positions read are final.
  if (!buttonOriginLocalPos.empty()) return;
  Arranger::ArrangeNow(node());
  for (const Ref<TagButton>& tab : buttonList) buttonOriginLocalPos.push_back(tab->node().anchoredPosition);
}

void TagListController::Show(Action onComplete, bool skipAnimation) {
  Slide(true, std::move(onComplete), skipAnimation);
}

void TagListController::Hide(Action onComplete, bool skipAnimation) {
  Slide(false, std::move(onComplete), skipAnimation);
}

void TagListController::Slide(bool shown, Action onComplete, bool skipAnimation) {
  RecordButtonOriginPos();
  // Otherwise a hiding that is still under way would switch off tabs that have just been shown.
  slide_.Complete();
  Sequence slide(this);
  for (size_t i = 0; i < buttonList.size(); ++i) {
    Node& tab = buttonList[i]->node();
    // Tabs are turned on before they move in, but turned off only once they have moved out, so
    // both slides can be seen.
    if (shown) tab.SetActive(true);
    const Vec3 goal = buttonOriginLocalPos.at(i) + (shown ? Vec3(0) : buttonDismissLocalDirection);
    // The starts are staggered: the third tab sets off at 2 * 0.1 = 0.2 seconds and arrives at
    // 0.4.
    slide.Insert(static_cast<float>(i) * kButtonAnimationTimeGap,
                 tab.AnchoredMoveTo(goal, kButtonAnimationTime).OnComplete(tab, [&tab, shown] {
                   tab.SetActive(shown);
                 }));
  }
  slide_ = slide.OnComplete(this, std::move(onComplete));
  // Without a dismiss direction, home and away are the same place, so there is no movement to wait
  // for.
  if (skipAnimation || buttonDismissLocalDirection == Vec3(0)) slide.Complete();
}

}  // namespace gemward
