/*
 * Has each graphic on the stage paint itself into the emptied list, in the stage's order; Begin
 * must come before Paint, since the painter works from the current placement.
 */
#include "engine/draw/draw_list.h"

#include "engine/draw/painter.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/stage.h"

namespace gemward {

void DrawScenes(DrawList& list) {
  list.vertices.clear();
  list.batches.clear();
  const Stage stage(Stage::Purpose::Drawing);
  Painter painter(list, stage);
  for (const Stage::Item* item : stage.items()) {
    auto& graphic = static_cast<Graphic&>(*item->widget);
    painter.Begin(item->placement, graphic.additive);
    Guarded("Paint", &graphic, [&] { graphic.Paint(painter); });
  }
}

}  // namespace gemward
