/*
 * Keeps rows, columns and grids arranged, doing work only where something has changed. Enabled
 * arrangers join a list for each app, which the layout phase settles by comparing each one's
 * Fingerprint() with the one stored after its last Arrange(). Layout measures its items, lets
 * MakeRoom() fit the node and find the starting corner, then places the items from there.
 * ArrangeNow() runs the same loop on one subtree without waiting for the phase.
 */
#include "engine/widgets/layout.h"

#include <bit>
#include <ranges>

#include "engine/assets/binder.h"
#include "engine/core/app.h"

namespace gemward {
namespace {

// Enough for sizes to travel down a deep tree and up again.
constexpr int kMostPasses = 10;
constexpr size_t kDigestPrime = 1099511628211u;

// Puts a node's rectangle by its top left corner.
void Place(Node& node, Vec2 topLeft) {
  // The rectangle is relative to the node's origin, so its own top left is taken off: a 100 by 40
  // node with a centred pivot goes to (50, -20) for a corner at (0, 0).
  const Rect rect = node.rect();
  node.SetLocalPosition({topLeft - Vec2(rect.min.x, rect.max.y), node.anchoredPosition.z});
}

// Towards the right and the bottom.
Vec2 Slide(Vec2 room, Align align) { return room * (AlignFraction(align) - Vec2(0, 1)); }

}  // namespace

// The current client's arrangers that are live.
class Arrangers : public Object {
 public:
  Arrangers() { App::Get().on(FramePhase::Layout).Add(this, &Arrangers::SettleLive); }

  // One arrangement may upset another, so this goes on until none is upset.
  static void Settle(const std::vector<Ref<Arranger>>& arrangers) {
    bool changed = true;
    for (int pass = 0; changed && pass < kMostPasses; ++pass) {
      changed = false;
      // Works from the back, so a fitted child that is listed after its parent has its size ready
      // when the parent places it.
      for (const Ref<Arranger>& arranger : arrangers | std::views::reverse) {
        if (!arranger->enabled() || arranger->Fingerprint() == arranger->settled_) continue;
        Guarded("Arrange", arranger.get(), [&] { arranger->Arrange(); });
        // Taken again after arranging, so that the size an arranger gives its own node does not
        // count as a fresh upset.
        arranger->settled_ = arranger->Fingerprint();
        changed = true;
      }
    }
  }

  std::vector<Ref<Arranger>> live;

 private:
  void SettleLive() {
    std::erase_if(live, [](const Ref<Arranger>& arranger) {
      // The assignment is deliberate: clearing `listed_` on the way out lets OnEnable list the
      // arranger again, while one switched off and on between two layout steps is not listed
      // twice.
      return !arranger || !(arranger->listed_ = arranger->live());
    });
    Settle(live);
  }
};

namespace {
const PerApp<Arrangers> arrangers;
}

void Arranger::ArrangeNow(Node& node) { Arrangers::Settle(node.GetAllInChildren<Arranger>()); }

void Arranger::OnEnable() {
  if (!std::exchange(listed_, true)) arrangers->live.emplace_back(this);
}

size_t Arranger::Digest(size_t digest, std::initializer_list<float> values) {
  // The rotation makes the order of values count, and the 1 keeps a run of zeros from leaving a
  // digest of 0 unchanged.
  for (const float value : values)
    digest = (std::rotl(digest, 1) ^ std::bit_cast<uint32_t>(value)) * kDigestPrime + 1;
  return digest;
}

REGISTER_TYPE(Layout);
REGISTER_TYPE(IgnoreLayout);

void Layout::Describe(Binder& binder) {
  FIELDS(flow, spacing, padding, align, expand, fitWidth, fitHeight, minWidth, columns, cellSize);
}

size_t Layout::Fingerprint() const {
  const Vec2 size = node().size();
  // Each choice has its own bits, so two different settings cannot cancel out: a grid with
  // fitHeight gives 2 << 3 | 1 = 17 before columns and align are added.
  const size_t choices = static_cast<size_t>(columns) << 16 | static_cast<size_t>(align) << 8 |
                         static_cast<size_t>(flow) << 3 | expand << 2 | fitWidth << 1 | fitHeight;
  size_t digest =
      Digest(choices, {size.x, size.y, spacing.x, spacing.y, padding.left, padding.bottom, padding.right,
                       padding.top, cellSize.x, cellSize.y, node().pivot.x, node().pivot.y});
  for (int i = 0; i < node().childCount(); ++i) {
    Node& child = node().child(i);
    if (child.activeSelf())
      digest = Digest(digest + Ref(child).serial(), {child.sizeDelta.x, child.sizeDelta.y});
  }
  return digest;
}

std::vector<Node*> Layout::Items() const {
  std::vector<Node*> items;
  for (int i = 0; i < node().childCount(); ++i) {
    Node& child = node().child(i);
    if (child.activeSelf() && !child.Get<IgnoreLayout>()) items.push_back(&child);
  }
  return items;
}

Rect Layout::Inner() const {
  const Rect rect = node().rect();
  return {rect.min + Vec2(padding.left, padding.bottom), rect.max - Vec2(padding.right, padding.top)};
}

Vec2 Layout::MakeRoom(Vec2 content) {
  const Vec2 padded = content + Vec2(padding.left + padding.right, padding.bottom + padding.top);
  const Vec2 size = node().size();
  node().SetSize({fitWidth ? std::max(padded.x, minWidth) : size.x, fitHeight ? padded.y : size.y});
  // Read only after SetSize, which may have moved the edges. With content 80 wide, padding of 10
  // on each side and a minWidth of 150, the inner width is 130 and `align` shares out the spare
  // 50.
  const Rect inner = Inner();
  return Vec2(inner.min.x, inner.max.y) + Slide(inner.size() - content, align);
}

void Layout::Arrange() {
  if (flow == Flow::Grid)
    ArrangeGrid(Items());
  else
    ArrangeLine(Items());
}

void Layout::ArrangeLine(const std::vector<Node*>& items) {
  const int along = flow == Flow::Row ? 0 : 1;
  const int across = 1 - along;
  Vec2 content{0};
  for (Node* item : items) {
    // Adds the difference instead of setting the size, which also works where size() is not
    // sizeDelta alone.
    if (expand) item->sizeDelta[across] += Inner().size()[across] - item->size()[across];
    content[along] += item->size()[along] + (item == items.front() ? 0 : spacing[along]);
    content[across] = std::max(content[across], item->size()[across]);
  }

  Vec2 pen = MakeRoom(content);
  for (Node* item : items) {
    Vec2 room = content - item->size();
    // MakeRoom has already aligned the line as a whole, so an item slides only across it. In a row
    // with spacing 10, items 30 and 50 wide start at 0 and 40.
    room[along] = 0;
    Place(*item, pen + Slide(room, align));
    pen[along] += (item->size()[along] + spacing[along]) * (flow == Flow::Row ? 1.f : -1.f);
  }
}

void Layout::ArrangeGrid(const std::vector<Node*>& items) {
  if (items.empty()) {
    MakeRoom(Vec2(0));
    return;
  }
  const Vec2 cell = cellSize == Vec2(0) ? items.front()->size() : cellSize;
  // At least 1, so that the division below never meets a zero pitch.
  const Vec2 pitch = glm::max(cell + spacing, 1.f);
  // A row of n cells has n - 1 gaps, hence the extra spacing: a width of 320 with cells of 100 and
  // gaps of 10 gives 330 / 110 = 3.
  const int perRow =
      columns > 0 ? columns : std::max(1, static_cast<int>((Inner().size().x + spacing.x) / pitch.x));
  const int count = static_cast<int>(items.size());
  // Rows are rounded up: 7 items at 3 per row need (7 + 2) / 3 = 3.
  const Vec2 corner = MakeRoom(Vec2(perRow, (count + perRow - 1) / perRow) * pitch - spacing);
  for (int i = 0; i < count; ++i) {
    const glm::ivec2 slot{i % perRow, -(i / perRow)};
    Place(*items[i], corner + Vec2(slot) * pitch + Slide(cell - items[i]->size(), Align::Center));
  }
}

}  // namespace gemward
