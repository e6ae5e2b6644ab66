/*
 * Reading, writing and making folders report failure as an empty optional or false, while
 * ProgramFolder and the constructor of TemporaryFolder throw.
 */
#include "base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace gemward {
namespace {

bool WriteAll(int file, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(file, content.data(), content.size());
    // An interrupted write is tried again, and one that took only a part, say 60 of 100 bytes,
    // goes on with the other 40.
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) content.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadFile(const Path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::string content(size, '\0');
  // A file that shrank since its size was taken fails the read; one that grew is read up to the
  // old size.
  if (!std::ifstream(path, std::ios::binary).read(content.data(), std::ssize(content))) return std::nullopt;
  return content;
}

bool WriteFile(const Path& path, std::string_view content, FileAccess access) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  // The draft lies beside its target, since rename cannot cross file systems, and mkstemp gives
  // each writer a name of its own.
  std::string draft = path.string() + ".XXXXXX";
  const int file = mkstemp(draft.data());
  if (file < 0) return false;
  bool done = fchmod(file, access == FileAccess::OwnerOnly ? 0600 : 0644) == 0 && WriteAll(file, content);
  // close stands first so that it runs even after a failure; rename runs only when all before it
  // succeeded.
  done = close(file) == 0 && done && rename(draft.c_str(), path.c_str()) == 0;
  if (!done) unlink(draft.c_str());
  return done;
}

bool MakeOwnerOnlyFolder(const Path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) errno = error.value();
  return !error && chmod(folder.c_str(), 0700) == 0;
}

bool IsContainedName(std::string_view name) {
  // The length is given because the text holds a NUL, at which a plain literal would end.
  if (name.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
  while (true) {
    const size_t slash = name.find('/');
    const std::string_view step = name.substr(0, slash);
    // "/a", "a//b" and "a/" each yield an empty step and are refused; "a/b" passes.
    if (step.empty() || step == "." || step == "..") return false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

Path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

Path UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && Path(data).is_absolute()) return Path(data) / "gemward";
  const char* home = std::getenv("HOME");
  if (!home || !Path(home).is_absolute()) return {};
  return Path(home) / ".local/share/gemward";
}

TemporaryFolder::TemporaryFolder() {
  std::string name = std::filesystem::temp_directory_path() / "gemward-XXXXXX";
  if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), name);
  path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace gemward
