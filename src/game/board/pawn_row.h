#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace gemward {

class Pawn;

// One side's pawns. They are its node's children, in slot order, and it slides them to their places.
class PawnRow : public Component {
 public:
  void Describe(Binder& binder) override;

  std::vector<Ref<Pawn>> pawns() const;
  int count() const { return node().childCount(); }
  // In the world, for a row of `slots` places.
  Vec3 SlotPosition(int slot, int slots) const { return node().ToWorld(SlotOffset(slot, slots)); }
  bool isSliding() const { return !slide_.IsDone(); }

  // The newcomer stands in its place at once, and the others make room.
  void Insert(Node& pawn, int slot);
  // Closes the gaps that pawns have left.
  void CloseUp();
  void FinishSlide() const { slide_.Complete(); }

  // The slot that is kept free for a card being dragged.
  std::optional<int> gap() const { return gap_; }
  // Opens it at the slot that is nearest to the world x.
  void DragGapTo(float x);
  void CloseGap();

 private:
  static Vec3 SlotOffset(int slot, int slots);

  Vec3 PlaceOf(int pawnIndex) const;
  void MovePawns();

  std::optional<int> gap_;
  int arrangedCount_ = 0;
  Tween slide_;

  Ref<Node> placeholder_;  // marks the gap
};

}  // namespace gemward
