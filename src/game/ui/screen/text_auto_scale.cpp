/*
 * Measures how much taller a text needs to be and grows both the text and its background by that
 * amount.
 */
#include "game/ui/screen/text_auto_scale.h"

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(TextAutoScale);

void TextAutoScale::Describe(Binder& binder) { FIELDS(targetText); }

float TextAutoScale::SetHeight() {
  // Back to the original sizes first, or repeated calls would add growth to growth.
  Reset();
  Node& text = targetText->node();
  bgOriSize = node().size();
  textOriSize = text.size();
  // A box 40 high whose text needs 100 grows by 60; a text that needs less grows by 0.
  const Vec2 growth{0, std::max(targetText->PreferredHeight() - textOriSize.y, 0.f)};
  node().SetSize(*bgOriSize + growth);
  text.SetSize(textOriSize + growth);
  return growth.y;
}

void TextAutoScale::Reset() {
  if (!bgOriSize) return;
  node().SetSize(*bgOriSize);
  targetText->node().SetSize(textOriSize);
}

}  // namespace gemward
