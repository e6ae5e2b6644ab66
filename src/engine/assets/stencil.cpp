/*
 * Builds a fresh copy from the stored template and activates it, since the authored part is
 * usually inactive.
 */
#include "engine/assets/stencil.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(Stencil);

Node& Stencil::Copy(Ref<Node> parent) const {
  Node& copy = Instantiate(source_, parent ? parent : node().parent());
  copy.SetActive(true);
  return copy;
}

}  // namespace gemward
