#pragma once

#include <optional>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Button;
class CanvasGroup;
class Card;
class CardPreviewController;
class CardRow;
class Text;
struct InputEventData;

// Lets the player choose among cards, one choice at a time. The caller holds the match if it must wait.
class SelectCardPanel : public Component {
 public:
  // Gets the chosen cards, oldest choice first, or none if the choice was cancelled.
  using Callback = std::function<void(std::vector<CardDataPtr>)>;

  void Describe(Binder& binder) override;

  void OpenPanel(const std::vector<CardDataPtr>& cardDataList, int selectCount, bool fadeInAni,
                 Callback callback);
  bool isSelecting() const { return isSelecting_; }
  void Cancel();
  void CancelWithoutCallback();

 private:
  bool isSelecting_ = false;
};

}  // namespace gemward
