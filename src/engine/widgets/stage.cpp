/*
 * Walks the scene trees once, on construction, and leaves a list of widgets from back to front.
 * Visit carries a Placement down the tree, and the widgets it meets change that placement and add
 * items, groups and clips. Flatten then sorts each group and writes its members out as one
 * unbroken run. WidgetAt reads the list from its end to find what lies under a point.
 */
#include "engine/widgets/stage.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <ranges>

#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "engine/scene/scenes.h"

namespace gemward {
namespace {

constexpr int kOutermost = 0;
constexpr Vec3 kForward{0, 0, 1};

// Flat placements all tie at 0, so layer, order and then the tree decide between them.
float DepthOf(const Placement& placement) { return placement.flat ? 0 : placement.matrix[3].z; }

// Most nodes are not turned, which needs no product of matrices.
void Descend(Mat4& matrix, const Node& node) {
  if (node.localEulerAngles != Vec3(0)) {
    matrix *= node.localMatrix();
    return;
  }
  const Vec3 at = node.localPosition();
  // Position is counted along the parent's axes, so each axis must be added to the position before
  // it is scaled.
  for (int axis = 0; axis < 3; ++axis) {
    matrix[3] += matrix[axis] * at[axis];
    matrix[axis] *= node.localScale[axis];
  }
}

}  // namespace

Vec2 Placement::ToScreen(Vec2 localPoint) const {
  const Vec3 world = matrix * glm::vec4(localPoint, 0, 1);
  return flat ? Camera::FlatToScreen(world) : Camera::WorldToScreen(world);
}

std::optional<Vec2> Placement::ToLocal(Vec2 screenPoint) const {
  const Ray ray = flat ? Ray{Vec3(Camera::ScreenToFlat(screenPoint), 0), kForward}
                       : Camera::ScreenPointToRay(screenPoint);
  // Solves for the point where the ray meets the plane. The unknowns are the two local coordinates
  // and the distance along the ray, which is dropped at the end. A determinant of zero means that
  // there is no single such point.
  const glm::mat3 axes(Vec3(matrix[0]), Vec3(matrix[1]), ray.direction);
  if (glm::determinant(axes) == 0) return std::nullopt;
  return Vec2(glm::inverse(axes) * (ray.origin - Vec3(matrix[3])));
}

bool Placement::FacesAway(Vec3 eye) const {
  // A negative scale along one axis turns this product round although the same side is seen, which
  // `mirrored` makes up for. An unturned flat node gives 1 and so faces the eye, while edge on
  // gives 0 and counts as away.
  const Vec3 normal = glm::cross(Vec3(matrix[0]), Vec3(matrix[1]));
  const float facing = glm::dot(normal, flat ? kForward : Vec3(matrix[3]) - eye);
  return (mirrored ? -facing : facing) <= 0;
}

Stage::Stage(Purpose purpose) : purpose_(purpose), screen_{Vec2(0), Screen::Get().size} {
  for (const auto& root : Scenes::Get().roots()) Visit(*root, {});
  // Flatten stores pointers into items_, so it has to wait until the visits have stopped growing
  // that vector.
  sorted_.reserve(items_.size());
  Flatten(kOutermost);
}

// The placement is passed by value, so what a node's widgets change reaches its children but not
// its siblings.
void Stage::Visit(const Node& node, Placement placement) {
  const float areaScale = node.localScale.x * node.localScale.y;
  if (!node.activeSelf() || areaScale == 0) return;
  Descend(placement.matrix, node);
  if (areaScale < 0) placement.mirrored = !placement.mirrored;

  // This buffer is shared by the whole walk. It can be, because both loops over it end before the
  // first child is visited.
  widgets_.clear();
  for (const auto& component : node.components()) {
    if (!component->live()) continue;
    if (auto* widget = dynamic_cast<Widget*>(component.get())) widgets_.push_back(widget);
  }
  // Every Influence comes before any Enter, so a group or clip also holds for graphics on its own
  // node, whatever the order of the components.
  for (Widget* widget : widgets_) widget->Influence(placement, *this);
  for (Widget* widget : widgets_) widget->Enter(placement, *this);
  for (int i = 0; i < node.childCount(); ++i) Visit(node.child(i), placement);
}

void Stage::Add(Widget& widget, const Placement& placement) {
  groups_[placement.group].push_back(
      {SortingLayer::Default, 0, DepthOf(placement), static_cast<int>(items_.size()), false});
  items_.push_back({&widget, placement});
}

void Stage::AddPointerTarget(Widget& widget, const Placement& placement) {
  if (purpose_ == Purpose::Pointing && placement.onCanvas && placement.blocksRaycasts) Add(widget, placement);
}

void Stage::BeginGroup(const SortingGroup& group, Placement& placement) {
  // The new group is listed in the one around it under the index it is about to get, and only then
  // does the placement move into it.
  const int index = static_cast<int>(groups_.size());
  groups_[group.apart ? kOutermost : placement.group].push_back(
      {group.layer, group.order, DepthOf(placement), index, true});
  groups_.emplace_back();
  placement.group = index;
}

void Stage::BeginClip(std::vector<Vec2> localOutline, Placement& placement) {
  // The bounds start inside out, so that the corners alone decide how far they reach before the
  // parent's bounds cut them down.
  Clip clip{std::move(localOutline), placement.clip, {screen_.max, screen_.min}};
  for (Vec2& corner : clip.outline) {
    corner = placement.ToScreen(corner);
    clip.bounds = {glm::min(clip.bounds.min, corner), glm::max(clip.bounds.max, corner)};
  }
  const Rect outer = BoundsOf(clip.parent);
  clip.bounds = {glm::max(clip.bounds.min, outer.min), glm::min(clip.bounds.max, outer.max)};

  // Twice the signed area, as a fan of triangles from the first corner. Below zero the outline
  // runs clockwise, as a mirrored node's does, and Passes would take its inside for its outside.
  float area = 0;
  for (size_t i = 2; i < clip.outline.size(); ++i)
    area += SideOfLine(clip.outline[0], clip.outline[i - 1], clip.outline[i]);
  if (area < 0) std::ranges::reverse(clip.outline);

  placement.clip = static_cast<int>(clips_.size());
  clips_.push_back(std::move(clip));
}

void Stage::Flatten(int group) {
  std::vector<Member>& members = groups_[group];
  const auto isBehind = [group](const Member& a, const Member& b) {
    if (group != kOutermost) return a.order < b.order;
    // Depth is compared the other way round: of 10 and 5, the 10 is behind and comes first. Ties
    // keep the order of the tree, since the sort is stable.
    return std::tie(a.layer, a.order, b.depth) < std::tie(b.layer, b.order, a.depth);
  };
  if (!std::ranges::is_sorted(members, isBehind)) std::ranges::stable_sort(members, isBehind);
  for (const Member& member : members) {
    if (member.isGroup)
      Flatten(member.index);
    else
      sorted_.push_back(&items_[member.index]);
  }
}

bool Stage::Passes(int clip, Vec2 point) const {
  if (!BoundsOf(clip).Contains(point)) return false;
  for (; clip != Placement::kNoClip; clip = clips_[clip].parent) {
    // Starting from the last corner includes the edge that closes the outline. A point exactly on
    // an edge passes.
    Vec2 previous = clips_[clip].outline.back();
    for (const Vec2 corner : clips_[clip].outline) {
      if (SideOfLine(std::exchange(previous, corner), corner, point) < 0) return false;
    }
  }
  return true;
}

Widget* Stage::WidgetAt(Vec2 point) const {
  for (const Item* item : sorted_ | std::views::reverse) {
    const Placement& placement = item->placement;
    if (placement.FacesAway(Camera::Eye()) || !Passes(placement.clip, point)) continue;
    const auto local = placement.ToLocal(point);
    if (local && item->widget->Covers(*local)) return item->widget;
  }
  return nullptr;
}

}  // namespace gemward
