#pragma once

#include <functional>
#include <vector>

#include "engine/scene/component.h"

namespace gemward {

class Card;
class DimDimensionEffect;
class OverlayCanvasBtnController;
class Text;
struct InputEventData;

// Dims the battle around some targets, and lets the player tap as many as are needed. A tap on nothing takes
// back the last one, or else cancels. Whoever must keep the match waiting holds it.
class DimSelectingPanel : public Component {
 public:
  using Nodes = std::vector<Ref<Node>>;

  struct Choice {
    Nodes targets;
    int targetCount = 1;
    // The card that is being played, which is shown aside.
    Ref<Card> previewCard;
    // Makes `myHandAreaHighlight` one more target.
    bool canChooseHand = false;
    // These stay bright, but cannot be chosen.
    Nodes extraNonTargets;
    // Gets the targets in the order of the taps, or none if the choice was cancelled. The panel has closed.
    std::function<void(Nodes)> finishCallback;
  };

  void Describe(Binder& binder) override;

  void ShowPanel(Choice choice);
  void Cancel() { FinishTargeting({}); }

  bool isSelectingTarget() const { return isSelectingTarget_; }
  // Not before it has faded in.
  bool takesTaps() const;
  const Choice& choice() const { return choice_; }

  Ref<Node> myHandAreaHighlight;

 private:
  void Start() override;
  void ShowAside(Card& card);
  void OnClick(const InputEventData& input);
  void ShowChosen();
  void FinishTargeting(Nodes result);

  Ref<DimDimensionEffect> dimDimensionEffect_;
  Ref<OverlayCanvasBtnController> overlayButtons_;
  Ref<Node> previewCardAnchorPos_;
  Ref<Text> prompt_;

  Choice choice_;
  Nodes selectedTargetList_;
  bool isSelectingTarget_ = false;
};

}  // namespace gemward
