#pragma once

#include "base/json.h"

namespace gemward {

// The SHA-1 digest of the values, in Base64. It tells content apart and guards nothing.
std::string Fingerprint(const JsonArray& values);

}  // namespace gemward
