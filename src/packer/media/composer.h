#pragma once

#include <string>

#include "packer/assets/catalog.h"
#include "packer/source/fields.h"

namespace gemward::packer {

// Makes sounds from sound recipes.
class Composer {
 public:
  // `recipes` holds the `voices` that layers name and the `presets` that sounds name.
  explicit Composer(const Fields& recipes)
      : voices_(recipes.Map("voices")), presets_(recipes.Map("presets")) {}

  Asset Compose(const std::string& id, Fields recipe) const;

 private:
  Fields voices_;
  Fields presets_;
};

}  // namespace gemward::packer
