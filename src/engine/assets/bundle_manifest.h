#pragma once

#include "engine/assets/bundle.h"

namespace gemward {

// The current version of every downloaded bundle, and what each needs loaded before it.
class BundleManifest {
 public:
  struct Entry {
    std::string hash;
    std::vector<std::string> dependencies;
  };

  // Empty when the bundle holds no manifest, or one whose dependencies are missing or go in a circle.
  static std::optional<BundleManifest> Read(const Bundle& bundle);

  // An entry without a hash for a name that is not listed.
  const Entry& operator[](const std::string& name) const;
  const std::map<std::string, Entry>& bundles() const { return bundles_; }

 private:
  bool IsSound() const;

  std::map<std::string, Entry> bundles_;
};

}  // namespace gemward
