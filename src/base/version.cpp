/*
 * The version text is fixed at compile time by GEMWARD_VERSION.
 */
#include "base/version.h"

namespace gemward {

std::string_view Version() { return GEMWARD_VERSION; }

}  // namespace gemward
