/*
 * Collects the fenced blocks of one section in a single pass over the lines, keeping one flag for
 * the section and one for the block.
 */
#include "process/page_blocks.h"

#include <sstream>

namespace gemward {

std::vector<std::string> BlocksOfSection(const Path& page, std::string_view heading) {
  std::istringstream lines(ReadFile(page).value_or(""));
  std::vector<std::string> blocks;
  bool isInSection = false;
  bool isInBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) {
      isInBlock = !isInBlock;
      if (isInBlock && isInSection) blocks.emplace_back();
    } else if (!isInBlock && line.starts_with("#")) {
      // Compared as a whole line, # signs included. A shell comment inside a block never gets
      // here, so it does not end the section.
      isInSection = line == heading;
    } else if (isInBlock && isInSection) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

}  // namespace gemward
