#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gemward {

using Path = std::filesystem::path;

std::optional<std::string> ReadFile(const Path& path);

enum class FileAccess { Everyone, OwnerOnly };

// Replaces the file by renaming a finished copy over it, so that a kill leaves the old content or the new.
// Creates the folders on the way.
[[nodiscard]] bool WriteFile(const Path& path, std::string_view content,
                             FileAccess access = FileAccess::Everyone);

// Makes the folder, and those on the way, and lets only its owner into it: for a folder of accounts, keys and
// sign-ins. False when it cannot, with errno saying why.
[[nodiscard]] bool MakeOwnerOnlyFolder(const Path& folder);

// Whether joining `name` to a folder stays inside it: relative, and with no empty, "." or ".." step.
bool IsContainedName(std::string_view name);

// The folder of the running program, beside which the packed content lies.
Path ProgramFolder();
// Where this user's Gemward data belongs, by the XDG rules. Empty when neither XDG_DATA_HOME nor HOME names
// a folder from the root, rather than one that depends on where the program was started.
Path UserDataFolder();

// A new, empty folder that is removed with all it holds.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const Path& path() const { return path_; }

 private:
  Path path_;
};

}  // namespace gemward
