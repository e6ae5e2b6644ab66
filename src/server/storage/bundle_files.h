#pragma once

#include <optional>
#include <string_view>

#include "base/files.h"

namespace gemward::server {

// The file in `folder` that a target of the form "/Assetbundle/Android_<version><suffix>/<bundle>" names.
// Every version and suffix gets the same files. Empty for any other target.
std::optional<Path> BundleFileAt(const Path& folder, std::string_view target);

}  // namespace gemward::server
