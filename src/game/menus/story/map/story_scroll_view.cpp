#include "game/menus/story/map/story_scroll_view.h"

#include "engine/assets/binder.h"
#include "game/menus/story/map/story_scroll_view_cell.h"
#include "game/menus/story/story_manager.h"

namespace gemward {
namespace {

constexpr float kUnbentPosition = 0.6f;

}  // namespace

REGISTER_TYPE(StoryScrollView);

void StoryScrollView::Describe(Binder& binder) {
  Carousel::Describe(binder);
  FIELDS(noStoryText_, bend_);
}

void StoryScrollView::UpdateData(std::vector<StageData> stages) {
  std::erase_if(stages, [](const StageData& stage) { return !StoryManager::instance->IsOpen(stage); });
  stages_ = std::move(stages);
  noStoryText_->SetActive(stages_.empty());
  SetCount(static_cast<int>(stages_.size()));
  if (!stages_.empty()) JumpTo(count() - 1);
}

void StoryScrollView::FillCell(Node& cell, int index) {
  cell.Get<StoryScrollViewCell>()->UpdateContent(stages_.at(index),
                                                 [this, index] { OnCellClicked(stages_.at(index)); });
}

void StoryScrollView::OnCellPlaced(Node& cell, float position) {
  cell.anchoredPosition.x = bend_ * (kUnbentPosition - position);
}

}  // namespace gemward
