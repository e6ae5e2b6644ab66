#pragma once

#include <string>

namespace gemward {

// BLAKE2b-256, in lower-case hex.
std::string Digest(std::string_view bytes);

}  // namespace gemward
