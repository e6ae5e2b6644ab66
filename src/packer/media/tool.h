#pragma once

#include <string>
#include <vector>

namespace gemward::packer {

// Runs an installed program, without a shell, and gives what it wrote to standard output.
// Throws with the program's own words if it fails.
std::string RunTool(std::vector<std::string> command, std::string_view input = {});

}  // namespace gemward::packer
