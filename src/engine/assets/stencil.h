#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// Lets a part of a template be built again and again, as it was authored. The part is usually inactive, and
// refers to nothing outside itself.
class Stencil : public Component {
 public:
  // An active copy beside this node, or under another parent.
  Node& Copy(Ref<Node> parent = nullptr) const;

 private:
  friend class TemplateBuilder;
  Template source_;
};

}  // namespace gemward
