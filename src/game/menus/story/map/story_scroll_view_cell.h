/*
 * Declares a list cell that UpdateContent fills in one call from a stage, its picture and the
 * action for a click; the marks for lock, maintenance, preparation, new and completed are separate
 * nodes.
 */
#pragma once

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"

namespace gemward {

class Button;
class Image;
class Text;
struct StageData;

// One stage in a region's list.
class StoryScrollViewCell : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateContent(const StageData& stage, Sprite picture, Action onClick);

 private:
  Ref<Image> image_;
  Ref<Button> button_;
  Ref<Text> buttonName_;
  Ref<Text> subtitle_;
  Ref<Node> inPrepareText_;
  Ref<Node> lockImage_;
  Ref<Node> maintainImage_;
  Ref<Node> newTextObj_;
  Ref<Node> completedTextObj_;
};

}  // namespace gemward
