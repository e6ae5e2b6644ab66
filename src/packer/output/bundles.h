#pragma once

#include <map>
#include <string>

namespace gemward::packer {

class Content;

// The files that rendered content becomes, by name: each bundle, the manifest bundle and the server's tables.
std::map<std::string, std::string> MakeOutputs(const Content& content);

// The name of the manifest bundle.
inline constexpr std::string_view kManifestBundle = "Android";

}  // namespace gemward::packer
