#pragma once

#include <string_view>

#include "engine/assets/asset_types.h"

namespace gemward {

class ScrollView;

// Plain lines about the match, oldest first.
class ActionLog : public Component {
 public:
  void Describe(Binder& binder) override;

  void AddLog(std::string_view line);

 private:
  void OnEnable() override;

  Template lineTemplate_;
  Ref<ScrollView> scrollView_;
};

}  // namespace gemward
