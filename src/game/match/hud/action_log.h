#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Plain lines about the match.
class ActionLog : public Component {
 public:
  void AddLog(std::string_view line);
};

}  // namespace gemward
