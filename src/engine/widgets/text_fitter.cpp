/*
 * Resizes a node along its chosen axes so that it holds its text's preferred size, while
 * Fingerprint digests the values that this depends on.
 */
#include "engine/widgets/text_fitter.h"

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(TextFitter);

void TextFitter::Describe(Binder& binder) { OPTIONAL_FIELDS(text, width, height, min, max); }

size_t TextFitter::Fingerprint() const {
  const Vec2 size = node().size();
  return Digest(Text::revision(), {size.x, size.y, text ? text->size : 0, min.x, min.y, max.x, max.y});
}

void TextFitter::Arrange() {
  if (!text) text = node().GetInChildren<Text>();
  const auto fit = [this](int axis, float preferred) {
    // A node of 200 around a text of 180 keeps its 20 of frame; when both are one node the frame
    // is 0.
    const float frame = node().size()[axis] - text->node().size()[axis];
    const float wanted = std::max(preferred + frame, min[axis]);
    node().sizeDelta[axis] += (max[axis] > 0 ? std::min(wanted, max[axis]) : wanted) - node().size()[axis];
  };
  if (width) fit(0, text->PreferredWidth());
  if (height) fit(1, text->PreferredHeight());
}

}  // namespace gemward
