#pragma once

#include <map>
#include <string>

namespace gemward::packer {

// The content of each file, by name.
using ZipFiles = std::map<std::string, std::string>;

// The same files always give the same bytes. Only JSON is compressed, so that the rest can be read in place.
std::string Zip(const ZipFiles& files);

}  // namespace gemward::packer
