#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// Turns a packed template or scene into nodes and components with their fields bound.
class TemplateBuilder {
 public:
  // The tree has no parent and nothing in it is awake. Each mistake in the content is logged as an error.
  static std::shared_ptr<Node> Build(const Template& source);
  // Builds it under the parent and wakes it.
  static Node& Spawn(const Template& source, Ref<Node> parent, std::optional<Vec3> position);

 private:
  struct Unbound {
    Component* component;
    JsonView fields;
    JsonView source;
  };

  explicit TemplateBuilder(const Bundle* bundle) : bundle_(bundle) {}
  std::shared_ptr<Node> BuildNode(JsonView json);

  const Bundle* bundle_;
  std::vector<Unbound> unbound_;
};

}  // namespace gemward
