#pragma once

#include "engine/widgets/control.h"

namespace gemward {

// A control that is clicked.
class Button : public Control {
 public:
  void Describe(Binder& binder) override;
  void OnPointerClick(const PointerEvent& event) override;

  Event<> onClick;
};

}  // namespace gemward
