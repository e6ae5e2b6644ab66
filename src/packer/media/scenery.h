#pragma once

#include <string_view>

#include "base/json.h"

namespace gemward::packer {

class Fields;

// The geometry that stencils draw with, as variables: the `outline` of the recipe's shape, the `placement` of
// its figure around (`cx`, `cy`), and `rays`, `motes`, `ridge` and `noise`, which vary with the seed.
JsonObject Scenery(const Fields& recipe, double width, double height, std::string_view seed);

}  // namespace gemward::packer
