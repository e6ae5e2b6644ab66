#pragma once

#include <map>

#include "engine/assets/bundle.h"

namespace gemward {

// The content beside the program, read once for all the worlds of a process.

// By name, with the built-in one.
const std::map<std::string, BundlePtr>& PackedBundles();
JsonView PackedManifest();
const Json& PackedServerContent();

// Makes every bundle known to the current client, without any download.
void MountPackedBundles();

// A bundle cache that already holds every bundle.
const Path& FullBundleCache();

}  // namespace gemward
