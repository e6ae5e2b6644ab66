#pragma once

#include <string>

#include "packer/assets/catalog.h"
#include "packer/media/figures.h"
#include "packer/source/fields.h"

namespace gemward::packer {

// Makes sprites from SVG files and from art recipes.
class Painter {
 public:
  // `recipes` holds the `natures`, the shared `defs` and the `stencils`.
  Painter(const Figures& figures, JsonObject palette, const Fields& recipes);

  void AddSvg(const std::string& id, std::string_view svg, const std::string& place, Catalog& catalog) const;
  // With `nature: each` this adds one sprite per nature, its id ending in "_red" and so on.
  void AddRecipe(const std::string& id, Fields recipe, Catalog& catalog) const;

  const Figures& figures() const { return figures_; }

 private:
  // Fills in what the recipe leaves out, `draw` included, from the stencil that it names.
  void ApplyStencil(Fields& recipe) const;
  JsonObject Variables(const Fields& recipe) const;
  // Works out variables and figures, and adds the shared definitions that the drawing refers to.
  std::string Complete(std::string_view drawing, const JsonObject& variables, std::string_view place) const;

  const Figures& figures_;
  JsonObject palette_;
  JsonArray natures_;
  Fields defs_;
  Fields stencils_;
};

}  // namespace gemward::packer
