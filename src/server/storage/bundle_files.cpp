#include "server/storage/bundle_files.h"

#include <algorithm>

namespace gemward::server {
namespace {

constexpr std::string_view kPrefix = "/Assetbundle/Android_";
constexpr size_t kMaxNameLength = 128;

// Without a dot or a slash a name can neither leave the folder nor reach the backend's server.json.
bool IsBundleName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength &&
         std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

}  // namespace

std::optional<Path> BundleFileAt(const Path& folder, std::string_view target) {
  const size_t slash = target.rfind('/');
  if (!target.starts_with(kPrefix) || slash < kPrefix.size()) return std::nullopt;
  const std::string_view name = target.substr(slash + 1);
  if (!IsBundleName(name)) return std::nullopt;
  return folder / name;
}

}  // namespace gemward::server
