#pragma once

#include "engine/widgets/carousel.h"
#include "game/menus/story/story_data.h"

namespace gemward {

// The list of a region's open stages. It bends as it scrolls.
class StoryScrollView : public Carousel {
 public:
  void Describe(Binder& binder) override;

  // Leaves out the stages that are closed, and brings the last of the others into view.
  void UpdateData(std::vector<StageData> stages);

  Event<const StageData&> OnCellClicked;

 private:
  void FillCell(Node& cell, int index) override;
  void OnCellPlaced(Node& cell, float position) override;

  Ref<Node> noStoryText_;
  float bend_ = 0;  // how far a cell moves sideways on its way through the view
  std::vector<StageData> stages_;
};

}  // namespace gemward
