#pragma once

#include "engine/assets/bundle.h"

namespace gemward {

// The downloaded bundles on disk, each under its name and the hash of its content.
class BundleCache {
 public:
  // The current client's.
  static BundleCache Get();

  explicit BundleCache(Path folder) : folder_(std::move(folder)) {}

  // Empty without a folder, and for a name or a hash that could lead out of it.
  std::optional<Path> PathOf(std::string_view name, std::string_view hash) const;
  bool Has(std::string_view name, std::string_view hash) const;
  // Null when it is not there. A damaged file is logged and removed.
  BundlePtr Open(std::string_view name, std::string_view hash) const;
  // Null when the bytes do not have that hash or are no bundle. One that cannot be written is logged, and
  // served from memory.
  BundlePtr Store(std::string_view name, std::string_view hash, std::string bytes) const;

  // Every version of it.
  void Remove(std::string_view name) const;
  bool Clear() const;

 private:
  Path folder_;
};

}  // namespace gemward
