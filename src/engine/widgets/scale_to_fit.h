#pragma once

#include "engine/widgets/layout.h"

namespace gemward {

// Scales its node, alike along both axes, for it to fill its parent's rectangle less `margin`, never beyond
// `most`. When the node's grid Layout may take one of several column counts, it takes the first unless
// another lets the cells grow by more than a tenth, and sizes the node to hold all of its children, shown or
// not, in that many columns.
class ScaleToFit : public Arranger {
 public:
  void Describe(Binder& binder) override;

  Insets margin;
  float most = 1;
  std::vector<int> columns;

 private:
  void Arrange() override;
  size_t Fingerprint() const override;
};

}  // namespace gemward
