#pragma once

#include "engine/widgets/widget.h"

namespace gemward {

// A component that sets places or sizes in the layout step of each frame in which they may have changed.
class Arranger : public Component {
 public:
  // Settles everything at and below the node at once, for code that needs sizes before the layout step.
  static void ArrangeNow(Node& node);

 protected:
  void OnEnable() override;

  static size_t Digest(size_t digest, std::initializer_list<float> values);

 private:
  friend class Arrangers;

  virtual void Arrange() = 0;
  // A digest of all that the arrangement depends on.
  virtual size_t Fingerprint() const = 0;

  size_t settled_ = 0;
  bool listed_ = false;
};

// Places its node's active children, by their own sizes, in a row, a column or a grid.
class Layout : public Arranger {
 public:
  enum class Flow { Row, Column, Grid };

  void Describe(Binder& binder) override;

  Flow flow = Flow::Column;
  Vec2 spacing{0};
  Insets padding;
  Align align = Align::Center;
  // Children take the whole width of a column, or the whole height of a row.
  bool expand = false;
  // The node takes the size of what it holds.
  bool fitWidth = false;
  bool fitHeight = false;
  float minWidth = 0;  // that fitting leaves it
  // Of a grid: with no count, as many as fit; with no cell size, that of the first child.
  int columns = 0;
  Vec2 cellSize{0};

 private:
  void Arrange() override;
  size_t Fingerprint() const override;

  std::vector<Node*> Items() const;
  Rect Inner() const;
  // Fits the node to content of that size, and gives the content's top left corner.
  Vec2 MakeRoom(Vec2 content);
  void ArrangeLine(const std::vector<Node*>& items);
  void ArrangeGrid(const std::vector<Node*>& items);
};

// Marks a child that its parent's Layout leaves alone, such as a backdrop.
class IgnoreLayout : public Component {};

}  // namespace gemward
