/*
 * Compares where nodes lie on the screen by converting the corners of their local rectangles, so
 * nodes with different parents can be measured together.
 */
#include "support/placement.h"

#include <fmt/format.h>

#include "engine/widgets/canvas.h"
#include "support/client.h"

namespace gemward {

Against PlaceAgainst(const Node& cell, const Node& window) {
  const auto screenY = [](const Node& node, float y) { return Canvas::LocalToScreen(node, {0, y}).y; };
  const float windowFoot = screenY(window, window.rect().min.y);
  const float top = screenY(cell, cell.rect().max.y);
  const float foot = screenY(cell, cell.rect().min.y);
  // Screen y grows upward. With the window's foot at 100, a cell with its top at 101 is Below, one
  // from 60 to 140 is AcrossTheFoot, and one with its foot at 102 is Above.
  if (top <= windowFoot + 1) return Against::Below;
  return foot <= windowFoot + 1 ? Against::AcrossTheFoot : Against::Above;
}

std::string HowTheyDiffer(Client& client, const std::vector<std::string>& paths, bool sameWords) {
  constexpr float kPixels = 2;
  const auto corners = [](const Node& node) {
    return std::pair{Canvas::LocalToScreen(node, node.rect().min),
                     Canvas::LocalToScreen(node, node.rect().max)};
  };
  std::string first;
  std::string differences;
  for (const std::string& path : paths) {
    const Ref<Node> node = client.Find(path);
    // Paths that find nothing are skipped, so fewer than two found nodes give an empty result.
    if (!node) continue;
    if (first.empty()) {
      first = path;
      continue;
    }
    const auto [low, high] = corners(*node);
    const auto [firstLow, firstHigh] = corners(*client.Find(first));
    // The distances of both corners add up: a plain shift of 1.5 counts as 3 and is reported.
    if (glm::distance(low, firstLow) + glm::distance(high, firstHigh) > kPixels)
      differences += fmt::format("{} stands apart from {}; ", path, first);
    if (sameWords && client.TextOf(path) != client.TextOf(first))
      differences +=
          fmt::format("{} says \"{}\" beside \"{}\"; ", path, client.TextOf(path), client.TextOf(first));
  }
  return differences;
}

}  // namespace gemward
