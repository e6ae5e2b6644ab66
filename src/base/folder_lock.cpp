#include "base/folder_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

namespace gemward {
namespace {

std::optional<long> ReadHolder(int file) {
  char text[32] = {};
  const ssize_t size = pread(file, text, sizeof(text) - 1, 0);
  long holder = 0;
  if (size <= 0 || std::from_chars(text, text + size, holder).ec != std::errc() || holder <= 0)
    return std::nullopt;
  return holder;
}

// The error of taking the lock, or 0.
int Lock(int file) {
  int result = 0;
  do {
    result = flock(file, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

std::string Holder(std::optional<long> holder) {
  return holder ? fmt::format("process {}", *holder) : std::string("another process");
}

}  // namespace

FolderInUse::FolderInUse(Path folder, std::optional<long> holder)
    : std::runtime_error(
          fmt::format("{} is in use by {}, and only one server at a time may use a data folder",
                      folder.string(), Holder(holder))),
      folder_(std::move(folder)),
      holder_(holder) {}

FolderLock::FolderLock(const Path& folder) {
  if (!MakeOwnerOnlyFolder(folder))
    throw std::system_error(errno, std::generic_category(), fmt::format("Cannot make {}", folder.string()));
  const Path path = folder / kFileName;
  // The folder itself is held, since its file may be removed or replaced while its holder runs. Neither is
  // passed on to a program that this one starts, which would hold the lock past its end.
  folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) throw std::system_error(errno, std::generic_category(), folder.string());
  if (const int error = Lock(folder_)) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::optional<long> holder = file < 0 ? std::nullopt : ReadHolder(file);
    if (file >= 0) close(file);
    close(folder_);
    if (error == EWOULDBLOCK) throw FolderInUse(folder, holder);
    throw std::system_error(error, std::generic_category(), fmt::format("Cannot lock {}", folder.string()));
  }
  file_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (file_ < 0) {
    const int error = errno;
    close(folder_);
    throw std::system_error(error, std::generic_category(), path.string());
  }
  // A holder of an earlier version holds the file alone.
  if (const int error = Lock(file_)) {
    const std::optional<long> holder = ReadHolder(file_);
    Release();
    if (error == EWOULDBLOCK) throw FolderInUse(folder, holder);
    throw std::system_error(error, std::generic_category(), fmt::format("Cannot lock {}", path.string()));
  }
  // For the message of the next that tries.
  const std::string number = fmt::format("{}\n", getpid());
  if (ftruncate(file_, 0) != 0 || pwrite(file_, number.data(), number.size(), 0) != std::ssize(number)) {
    const int error = errno;
    Release();
    throw std::system_error(error, std::generic_category(), path.string());
  }
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  close(file_);
  close(folder_);
}

}  // namespace gemward
