#pragma once

#include "engine/scene/component.h"

namespace gemward {

// The button that shows and hides the action log.
class History : public Component {
 public:
  void Describe(Binder& binder) override;

  void HistoryButtonOnClick() { actionLog_->SetActive(!actionLog_->activeSelf()); }

 private:
  Ref<Node> actionLog_;
};

}  // namespace gemward
