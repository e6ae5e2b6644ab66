#pragma once

#include "base/files.h"
#include "base/json.h"

namespace gemward {

// Small values by key that last from one run to the next. Every change is on disk when its call returns.
class Preferences {
 public:
  // The current client's, in its profile folder.
  static Preferences& Get();

  // With no file nothing is stored. A damaged file is logged and reads as empty.
  explicit Preferences(Path file);

  bool Has(std::string_view key) const { return JsonView(values_).Has(key); }
  int GetInt(std::string_view key, int fallback = 0) const { return JsonView(values_)[key].Int(fallback); }
  float GetFloat(std::string_view key, float fallback = 0) const {
    return JsonView(values_)[key].Float(fallback);
  }
  std::string GetString(std::string_view key, std::string_view fallback = {}) const {
    return JsonView(values_)[key].String(fallback);
  }

  void SetInt(std::string_view key, int value) { Set(key, value); }
  void SetFloat(std::string_view key, float value) { Set(key, value); }
  void SetString(std::string_view key, std::string_view value) { Set(key, Json(value)); }
  void Delete(std::string_view key);
  void DeleteAll();

 private:
  void Set(std::string_view key, Json value);
  void Save() const;

  Path file_;
  Json values_ = JsonObject();
};

}  // namespace gemward
