#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "engine/widgets/scroll_view.h"

namespace gemward {

// A scrolling list of equal cells, of which only those in view exist. Cells are used again for other
// entries, so FillCell sets all that a cell shows. A list either derives from this or listens to `onFill`.
class Carousel : public ScrollView {
 public:
  void Describe(Binder& binder) override;
  void OnBeginDrag(const PointerEvent& event) override;

  int count() const { return count_; }
  // Both fill the cells in view again.
  void SetCount(int count);
  void Refresh();

  // Brings an entry to the view's start (0), middle (0.5) or end (1), as far as the list reaches.
  void JumpTo(int index, float alignment = 0);
  Tween ScrollTo(int index, float seconds, float alignment = 0);

  // Absent while the entry is out of view.
  Ref<Node> CellOf(int index) const;

  Template cellTemplate;
  float cellSize = 100;  // along the list
  float spacing = 0;
  float padding = 0;  // at both ends
  int lanes = 1;      // cells side by side, which share the breadth
  Event<Node&, int> onFill;

 protected:
  void LateUpdate() override;

  virtual void FillCell(Node& cell, int index) { onFill(cell, index); }
  // Called after a cell has been put in its place, with where that is in the view, from 0 to 1.
  virtual void OnCellPlaced(Node& cell, float position) {}

 private:
  float Pitch() const { return cellSize + spacing; }
  float CenterOf(int index) const;
  Vec2 OffsetOf(int index, float alignment) const;
  Node& TakeCell();
  void ShowCells();

  int count_ = 0;
  std::map<int, Ref<Node>> shown_;
  std::vector<Ref<Node>> spare_;
  Vec2 shownOffset_{0};
  Vec2 shownSize_{0};
  Tween scrolling_;
};

}  // namespace gemward
