/*
 * Filters a region's stages down to the open ones and feeds them to the carousel, whose cells
 * report clicks through OnCellClicked.
 */
#include "game/menus/story/map/story_scroll_view.h"

#include <algorithm>
#include <iterator>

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

void StoryScrollView::UpdateData(const StoryStageData* list) {
  // Only the pointer is kept, and a later click dereferences it, so the list must outlive its use
  // here.
  list_ = list;
  atlas_ = list ? list->FindSpriteAtlas() : nullptr;
  stages_.clear();
  if (list) {
    std::ranges::copy_if(list->stagesData, std::back_inserter(stages_),
                         [](const StageData& stage) { return StoryManager::instance->IsOpen(stage); });
  }
  noStoryText_->SetActive(stages_.empty());
  SetCount(static_cast<int>(stages_.size()));
  // An empty list has no last cell; count() - 1 would be -1.
  if (!stages_.empty()) JumpTo(count() - 1);
}

void StoryScrollView::FillCell(Node& cell, int index) {
  const StageData& stage = stages_.at(index);
  cell.Get<StoryScrollViewCell>()->UpdateContent(
      stage, StoryStageData::GetSprite(atlas_.get(), &stage),
      [this, index] { OnCellClicked(stages_.at(index).id, *list_); });
}

void StoryScrollView::OnCellPlaced(Node& cell, float position) {
  // With a bend_ of 100, a cell at position 0.6 stays at x 0, one at 0.1 moves to 50 and one at 1
  // to -40.
  cell.anchoredPosition.x = bend_ * (kUnbentPosition - position);
}

}  // namespace gemward
