#pragma once

#include "engine/motion/ease.h"
#include "engine/widgets/carousel.h"

namespace gemward {

// What one cell of the mode carousel shows.
struct ModeScrollCellDto {
  int id = 0;
  Sprite img;
  Sprite onImg;
  Sprite disableImg;
  std::string name;
  bool enable = true;
  int64_t time = 0;  // seconds since 1970 that it counts down to; 0 for none
  Action timesUpCallback;
  bool isNew = false;
};

// The main menu's modes side by side. The cells fan out around the point where the selection stands.
class ModeScrollView : public Carousel {
 public:
  // How far a cell moves sideways on its way through the view.
  static constexpr float kFanWidth = 350;
  static constexpr float kUnfannedPosition = 0.6f;

  void Describe(Binder& binder) override;

  int DataCount() const { return static_cast<int>(cells_.size()); }
  void OnCellClicked(std::function<void(int)> action) { onCellClicked_ = std::move(action); }
  void UpdateData(std::vector<ModeScrollCellDto> cells);
  const std::vector<ModeScrollCellDto>& data() const { return cells_; }
  int selectedIndex() const { return selectedIndex_; }

  void UpdateSelection(int index);
  void ScrollTo(int index, float seconds, Ease ease);
  void JumpTo(int index);

 private:
  void FillCell(Node& cell, int index) override;
  void OnCellPlaced(Node& cell, float position) override;

  std::vector<ModeScrollCellDto> cells_;
  int selectedIndex_ = -1;
  std::function<void(int)> onCellClicked_;
};

}  // namespace gemward
