#pragma once

#include <optional>
#include <stdexcept>

#include "base/files.h"

namespace gemward {

// One process at a time in a folder, such as a server's data folder, so that no second server serves the same
// accounts. The hold is the operating system's lock on the folder itself, so that removing or replacing the
// file that names the holder lets no second one in: it lasts while this lives, whatever thread uses the
// folder, and ends with the process however that ends, a kill included. It binds only those that take it: a
// reader of the folder that takes none, such as a backup, goes on beside its holder.
class FolderLock {
 public:
  // The file in the folder with the number of the process that holds it, which is locked too.
  static constexpr const char* kFileName = "lock";

  // Makes the folder, its owner's alone, when it is missing. Throws FolderInUse when another holds it, and
  // std::runtime_error when it cannot be had.
  explicit FolderLock(const Path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  void Release();

  int folder_ = -1;
  int file_ = -1;
};

class FolderInUse : public std::runtime_error {
 public:
  FolderInUse(Path folder, std::optional<long> holder);

  const Path& folder() const { return folder_; }
  // The holder's process id; absent in the moment after it took the lock and before it wrote its number.
  std::optional<long> holder() const { return holder_; }

 private:
  Path folder_;
  std::optional<long> holder_;
};

}  // namespace gemward
