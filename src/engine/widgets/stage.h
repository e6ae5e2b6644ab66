#pragma once

#include "engine/widgets/sorting_group.h"

namespace gemward {

// How a node shows: what it inherits from the nodes above it, as changed by its own widgets.
struct Placement {
  static constexpr int kNoClip = -1;

  Vec2 ToScreen(Vec2 localPoint) const;
  // Empty when the node's plane is seen edge on or has no area.
  std::optional<Vec2> ToLocal(Vec2 screenPoint) const;
  // A half turn shows a node's back; a negative scale does not.
  bool FacesAway(Vec3 eye) const;

  Mat4 matrix{1};
  Color tint;
  float alpha = 1;  // of the canvas groups
  int group = 0;
  int clip = kNoClip;
  bool mirrored = false;
  bool onCanvas = false;
  bool flat = false;
  bool blocksRaycasts = true;
};

// What the current client's scenes hold at this moment for the eye or for the pointer, from back to front.
class Stage {
 public:
  enum class Purpose { Drawing, Pointing };

  struct Item {
    Widget* widget;  // for drawing, always a Graphic
    Placement placement;
  };
  // A convex outline in screen points, anticlockwise, that holds together with its parent.
  struct Clip {
    std::vector<Vec2> outline;
    int parent;
    Rect bounds;
  };

  explicit Stage(Purpose purpose);

  Purpose purpose() const { return purpose_; }
  const std::vector<const Item*>& items() const { return sorted_; }
  const Clip& clip(int index) const { return clips_[index]; }
  // No point outside it passes the clip and is on the screen.
  const Rect& BoundsOf(int clip) const { return clip == Placement::kNoClip ? screen_ : clips_[clip].bounds; }
  // The frontmost item at a screen point.
  Widget* WidgetAt(Vec2 point) const;

  // What widgets call as the stage is built.
  void Add(Widget& widget, const Placement& placement);
  void AddPointerTarget(Widget& widget, const Placement& placement);
  void BeginGroup(const SortingGroup& group, Placement& placement);
  void BeginClip(std::vector<Vec2> localOutline, Placement& placement);

 private:
  // An item or a group, as a member of a group.
  struct Member {
    SortingLayer layer;
    int order;
    float depth;
    int index;
    bool isGroup;
  };

  void Visit(const Node& node, Placement placement);
  void Flatten(int group);
  bool Passes(int clip, Vec2 point) const;

  Purpose purpose_;
  Rect screen_;
  std::vector<Item> items_;
  std::vector<std::vector<Member>> groups_{1};  // the first holds the outermost ones
  std::vector<Clip> clips_;
  std::vector<const Item*> sorted_;
  std::vector<Widget*> widgets_;  // of the node being visited
};

// Above 0 when the point lies to the left of the line from `a` to `b`.
inline float SideOfLine(Vec2 a, Vec2 b, Vec2 point) {
  return (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
}

}  // namespace gemward
