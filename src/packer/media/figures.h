#pragma once

#include <string>
#include <vector>

#include "base/files.h"
#include "base/json.h"

namespace gemward::packer {

// The library of named figures that art is made from.
class Figures {
 public:
  // Each figure is drawn in a square of this side.
  static constexpr double kSide = 512;

  explicit Figures(const Path& file);

  // The figure's own name, of which `name` may be an alias. Throws if there is no such figure.
  std::string Resolve(std::string_view name, std::string_view place) const;
  // SVG shapes that take their fill and stroke from the group around them.
  std::string Shapes(std::string_view name, std::string_view place) const;
  // The names that hold any of the words.
  std::vector<std::string> Search(const std::vector<std::string>& words) const;

 private:
  Json library_;
};

}  // namespace gemward::packer
