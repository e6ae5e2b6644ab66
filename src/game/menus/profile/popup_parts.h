#pragma once

#include "engine/assets/assets.h"
#include "engine/motion/tween.h"

namespace gemward {

class CanvasGroup;

// The popup of a template of a mounted bundle, stretched over the parent; absent when the template is
// missing.
template <class T>
Ref<T> CreateStretched(Node& parent, std::string_view templateName) {
  const Template source = Assets::Get().FindTemplate(templateName);
  if (!source) return nullptr;
  Node& made = Instantiate(source, parent);
  made.Stretch();
  return made.Get<T>();
}

// Fades the popup's group out, then destroys the popup or switches it off, and then calls `after`.
Tween FadeAway(Component& popup, CanvasGroup& group, float seconds, bool shouldDestroy, Action after = {});

}  // namespace gemward
