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
  if (!MakeOwnerOnlyFolder(folder)) throw std::runtime_error(fmt::format("Cannot make {}", folder.string()));
  const Path path = folder / kFileName;
  // Not passed on to a program that this one starts, which would hold the lock past its end.
  file_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (file_ < 0) throw std::system_error(errno, std::generic_category(), path.string());
  int result = 0;
  do {
    result = flock(file_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    const std::optional<long> holder = ReadHolder(file_);
    close(file_);
    if (error == EWOULDBLOCK) throw FolderInUse(folder, holder);
    throw std::system_error(error, std::generic_category(), fmt::format("Cannot lock {}", path.string()));
  }
  // For the message of the next that tries.
  const std::string number = fmt::format("{}\n", getpid());
  if (ftruncate(file_, 0) != 0 || pwrite(file_, number.data(), number.size(), 0) != std::ssize(number)) {
    const int error = errno;
    close(file_);
    throw std::system_error(error, std::generic_category(), path.string());
  }
}

FolderLock::~FolderLock() { close(file_); }

}  // namespace gemward
