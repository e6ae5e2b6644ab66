/*
 * Keeps a client's values in one JSON object, read once at construction and written out whole
 * after a change. Get builds the instance on first use, from the profile folder of the current
 * App.
 */
#include "engine/core/preferences.h"

#include "base/log.h"
#include "engine/core/app.h"

namespace gemward {
namespace {

// Optional because PerApp makes its value without arguments, while Preferences needs a path.
const PerApp<std::optional<Preferences>> current;

}  // namespace

Preferences& Preferences::Get() {
  std::optional<Preferences>& preferences = *current;
  if (!preferences) {
    const Path& profile = App::Get().options().profile;
    preferences.emplace(profile.empty() ? Path() : profile / "preferences.json");
  }
  return *preferences;
}

Preferences::Preferences(Path file) : file_(std::move(file)) {
  const auto text = ReadFile(file_);
  if (!text) return;
  auto stored = ParseJson(*text);
  if (stored && stored->is_object()) {
    values_ = std::move(*stored);
  } else {
    // The damaged file stays on disk until the next change overwrites it.
    LogError("{} is damaged; starting from the defaults", file_.string());
  }
}

void Preferences::Delete(std::string_view key) {
  if (values_.get_object().erase(key) > 0) Save();
}

void Preferences::DeleteAll() {
  values_ = JsonObject();
  Save();
}

void Preferences::Set(std::string_view key, Json value) {
  Json& stored = values_.get_object()[key];
  // Setting the value already stored skips rewriting the file.
  if (stored == value) return;
  stored = std::move(value);
  Save();
}

void Preferences::Save() const {
  // A failed write is only logged; the change still holds in memory for this run.
  if (!file_.empty() && !WriteFile(file_, ToText(values_), FileAccess::OwnerOnly)) {
    LogError("Cannot write {}", file_.string());
  }
}

}  // namespace gemward
