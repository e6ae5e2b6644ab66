/*
 * Keeps bundles on disk as folder/name/hash and opens one only when its content matches that hash.
 * Open checks that the file exists, then its digest, then its index; a failure in the last two
 * removes the name's folder, so that the bundle can be stored afresh. Store checks the bytes
 * before it writes them, and falls back to a bundle in memory when there is no usable path or the
 * write fails.
 */
#include "engine/assets/bundle_cache.h"

#include <set>

#include "base/digest.h"
#include "base/log.h"
#include "engine/core/app.h"

namespace gemward {
namespace {

namespace fs = std::filesystem;

// Names and hashes become single path steps, which matters most for Remove, as it deletes
// recursively.
bool IsOneStep(std::string_view name) {
  return IsContainedName(name) && name.find('/') == std::string_view::npos;
}

// Reading a file through is the dear part of a hit, so the process does it once for each state of a file.
bool HasHash(const Path& file, std::string_view hash) {
  static std::set<std::tuple<Path, fs::file_time_type, uintmax_t, std::string>> verified;
  std::error_code error;
  // A changed time or size makes a new key, so a rewritten file is digested again. Mismatches are
  // not remembered.
  const std::tuple state(fs::canonical(file, error), fs::last_write_time(file, error),
                         fs::file_size(file, error), std::string(hash));
  if (verified.contains(state)) return true;
  if (Digest(ReadFile(file).value_or("")) != hash) return false;
  verified.insert(state);
  return true;
}

}  // namespace

BundleCache BundleCache::Get() { return BundleCache(App::Get().options().bundleCache); }

std::optional<Path> BundleCache::PathOf(std::string_view name, std::string_view hash) const {
  if (folder_.empty() || !IsOneStep(name) || !IsOneStep(hash)) return std::nullopt;
  return folder_ / name / hash;
}

bool BundleCache::Has(std::string_view name, std::string_view hash) const {
  const auto file = PathOf(name, hash);
  std::error_code error;
  return file && fs::is_regular_file(*file, error);
}

BundlePtr BundleCache::Open(std::string_view name, std::string_view hash) const {
  if (!Has(name, hash)) return nullptr;
  const Path file = *PathOf(name, hash);
  if (BundlePtr bundle = HasHash(file, hash) ? Bundle::Open(file) : nullptr) return bundle;
  LogWarning("[BundleCache] {} is damaged", file.string());
  Remove(name);
  return nullptr;
}

BundlePtr BundleCache::Store(std::string_view name, std::string_view hash, std::string bytes) const {
  if (Digest(bytes) != hash) return nullptr;
  const auto file = PathOf(name, hash);
  if (file && WriteFile(*file, bytes)) return Bundle::Open(*file);
  LogWarning("[BundleCache] Cannot store {}", name);
  return Bundle::FromBytes(std::move(bytes));
}

void BundleCache::Remove(std::string_view name) const {
  std::error_code error;
  if (!folder_.empty() && IsOneStep(name)) fs::remove_all(folder_ / name, error);
}

bool BundleCache::Clear() const {
  std::error_code error;
  if (!folder_.empty()) fs::remove_all(folder_, error);
  // A folder that does not exist is no error to remove_all, so clearing an empty cache succeeds.
  return !error;
}

}  // namespace gemward
