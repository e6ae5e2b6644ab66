/*
 * Sets a node's local scale from the ratio of its parent's room to its own size. For a grid with
 * column counts to choose from, Arrange first picks one and resizes the node to that grid, so the
 * scale is then worked out from the new size. Fingerprint digests the sizes, margins and choices
 * that Arrange reads.
 */
#include "engine/widgets/scale_to_fit.h"

#include "engine/assets/binder.h"

namespace gemward {
namespace {

// How much more another column count must let the cells grow than the first, to be taken instead.
constexpr float kWorthAnotherShape = 1.1f;

}  // namespace

REGISTER_TYPE(ScaleToFit);

void ScaleToFit::Describe(Binder& binder) { OPTIONAL_FIELDS(margin, most, columns); }

size_t ScaleToFit::Fingerprint() const {
  const Ref<Node> parent = node().parent();
  const Vec2 room = parent ? parent->size() : Vec2(0);
  const Vec2 size = node().size();
  size_t digest =
      Digest(static_cast<size_t>(node().childCount()),
             {room.x, room.y, size.x, size.y, margin.left, margin.bottom, margin.right, margin.top, most});
  for (const int count : columns) digest = Digest(digest, {static_cast<float>(count)});
  return digest;
}

void ScaleToFit::Arrange() {
  const Ref<Node> parent = node().parent();
  if (!parent) return;
  // The floor of 1 keeps the room above zero when the margins are larger than the parent.
  const Vec2 room =
      glm::max(parent->size() - Vec2(margin.left + margin.right, margin.bottom + margin.top), Vec2(1));
  const auto scaleFor = [&](Vec2 size) { return std::min({most, room.x / size.x, room.y / size.y}); };

  const Ref<Layout> layout = node().Get<Layout>();
  if (layout && layout->flow == Layout::Flow::Grid && !columns.empty() && node().childCount() > 0) {
    int count = 0;
    for (int i = 0; i < node().childCount(); ++i) count += node().child(i).Get<IgnoreLayout>() ? 0 : 1;
    const Vec2 cell = layout->cellSize == Vec2(0) ? node().child(0).size() : layout->cellSize;
    const Vec2 pitch = cell + layout->spacing;
    const Vec2 padding(layout->padding.left + layout->padding.right,
                       layout->padding.bottom + layout->padding.top);
    // The division rounds the rows up: 7 cells at 3 per row make 3 rows. With cells of 100 and a
    // spacing of 10, that is 3 * 110 - 10 = 320 each way, as the last cell has no spacing after
    // it.
    const auto gridOf = [&](int perRow) {
      return Vec2(perRow, (count + perRow - 1) / perRow) * pitch - layout->spacing + padding;
    };
    int best = columns.front();
    // Only the first count's scale is raised. At 0.5 it sets a bar of 0.55, and once another count
    // has passed that, the next need only beat the plain scale of that one.
    float bestScale = scaleFor(gridOf(best)) * kWorthAnotherShape;
    for (const int perRow : columns) {
      if (perRow <= 0 || scaleFor(gridOf(perRow)) <= bestScale) continue;
      best = perRow;
      bestScale = scaleFor(gridOf(perRow));
    }
    layout->columns = best;
    node().SetSize(gridOf(best));
  }
  // Keeps scaleFor from dividing by zero for a node without size.
  const Vec2 size = glm::max(node().size(), Vec2(1));
  const float scale = scaleFor(size);
  node().localScale = {scale, scale, node().localScale.z};
}

}  // namespace gemward
