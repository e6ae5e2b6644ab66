#pragma once

#include <map>
#include <string>
#include <vector>

#include "packer/source/fields.h"

namespace gemward::packer {

// Turns authored nodes into packed ones, by working out `use`, `params` and `repeat`.
class NodeExpander {
 public:
  void AddTemplate(const std::string& id, const Fields& node) { templates_.emplace(id, node); }

  // Expands the root of a template or a scene, with its params at their defaults.
  JsonObject Expand(const Fields& root) const;

 private:
  // All that is said about one node, from its innermost template to its outermost user. Children stay in
  // layers until their own turn, which lets a user set the params of a template's child.
  using Layers = std::vector<Fields>;

  JsonObject Expand(Layers layers, int depth) const;
  void AddTemplateLayers(Layers& layers, JsonObject inherited) const;

  std::map<std::string, Fields> templates_;
};

}  // namespace gemward::packer
