#pragma once

#include <string>
#include <vector>

#include "base/json.h"

namespace gemward::packer {

// A key at the top of a YAML document.
struct Entry {
  std::string name;
  Json value;
  std::string place;
};

struct Document {
  Json value;
  std::string place;
  // Empty unless the document is a map.
  std::vector<Entry> entries;
};

// Reads the documents of a file that errors call `file`, leaving out the empty ones. Merge keys are applied,
// each map is given its place, and `${name}` needs no quotes even between braces.
std::vector<Document> ParseYaml(const std::string& text, std::string_view file);

}  // namespace gemward::packer
