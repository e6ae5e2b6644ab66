/*
 * Ends a popup with a fade, then destroys it or switches it off.
 */
#include "game/menus/profile/popup_parts.h"

#include "engine/widgets/canvas_group.h"

namespace gemward {

Tween FadeAway(Component& popup, CanvasGroup& group, float seconds, bool shouldDestroy, Action after) {
  Node& node = popup.node();
  return group.FadeTo(0, seconds).OnComplete(&popup, [&node, shouldDestroy, after = std::move(after)] {
    // Runs first, while the node still exists and is active.
    if (after) after();
    if (shouldDestroy) {
      node.Destroy();
    } else {
      node.SetActive(false);
    }
  });
}

}  // namespace gemward
