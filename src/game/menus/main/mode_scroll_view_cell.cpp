/*
 * Fills one carousel cell and runs its press highlight and countdown. UpdateContent resets the
 * visuals, the click handler and the timer together, so a reused cell carries over no countdown.
 * Update then drives the label until the time is reached and fires the callback.
 */
#include "game/menus/main/mode_scroll_view_cell.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"

namespace gemward {

namespace {

constexpr float kLabelRefreshSeconds = 1;

}  // namespace

REGISTER_TYPE(ModeScrollViewCell);

void ModeScrollViewCell::Describe(Binder& binder) {
  FIELDS(image, button, buttonName, timeLabel, buttonOnImage, buttonDisableImage, newIcon);
}

void ModeScrollViewCell::UpdateContent(const ModeScrollCellDto& cell, Action onClick) {
  node().name = cell.name;
  image->sprite = cell.img;
  buttonOnImage->sprite = cell.onImg;
  buttonDisableImage->sprite = cell.disableImg;
  buttonName->SetTerm("MainScene/" + cell.name);
  button->interactable = cell.enable;
  if (cell.enable) {
    image->color = kWhite;
    buttonName->color = kWhite;
  }
  buttonDisableImage->node().SetActive(!cell.enable);
  buttonOnImage->SetEnabled(false);

  time_ = cell.time;
  timesUpCallback_ = cell.timesUpCallback;
  timeLabel->node().SetActive(time_ > 0);
  runTimer_ = time_ > 0;
  // Starting at the full interval lets the first Update write the label at once instead of a
  // second later.
  updateTime_ = kLabelRefreshSeconds;
  newIcon->SetActive(cell.isNew);
  button->onClick.Set(this, std::move(onClick));
}

void ModeScrollViewCell::OnPointerDown(const PointerEvent&) {
  if (button->interactable && !buttonOnImage->enabled()) buttonOnImage->SetEnabled(true);
}

void ModeScrollViewCell::OnPointerUp(const PointerEvent&) {
  if (button->interactable && buttonOnImage->enabled()) buttonOnImage->SetEnabled(false);
}

void ModeScrollViewCell::Update() {
  if (!runTimer_) return;
  // runTimer_ starts true while time_ is 0, so a cell that was never filled stops its timer here.
  if (time_ < 1) {
    runTimer_ = false;
    return;
  }
  // Once a second has passed it is written every frame.
  updateTime_ += DeltaTime();
  if (updateTime_ < kLabelRefreshSeconds) return;
  const int64_t now = Common::GetCurrentTimestamp();
  if (time_ > now) {
    timeLabel->SetText(Common::GetAfterRemainTimeText(time_, true));
    return;
  }
  timeLabel->SetText(Common::GetAfterRemainTimeText(now, true));
  // The timer stops before the callback runs, so it fires once per countdown, and a callback that
  // refills this cell can start a new one.
  runTimer_ = false;
  if (timesUpCallback_) timesUpCallback_();
}

}  // namespace gemward
