#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace gemward {

// The text of each fenced block of a page's section, the one under the heading up to the next heading, in
// the page's order: for the tests that run a page's commands and settings as they stand.
std::vector<std::string> BlocksOfSection(const Path& page, std::string_view heading);

}  // namespace gemward
