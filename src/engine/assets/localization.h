#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>

#include "base/json.h"
#include "engine/core/event.h"

namespace gemward {

enum class Language { English, TraditionalChinese };

// The current client's language and its texts. It starts in the system's language, else in English.
class Localization {
 public:
  static Localization& Get();
  Localization();

  Language language() const { return language_; }
  void SetLanguage(Language language);

  std::optional<std::string> Find(std::string_view term) const;

  Event<> onLanguageChanged;

 private:
  Language language_;
};

// "en" or "zh-TW".
constexpr std::string_view LanguageCode(Language language) {
  return language == Language::English ? "en" : "zh-TW";
}

// For a locale such as "zh_TW.UTF-8".
Language LanguageOfLocale(std::string_view locale);

// A term that is missing is logged as an error and shown as it stands.
std::string Translate(std::string_view term);

// With "{0}", "{1}" and so on filled in.
template <class... Args>
std::string Translate(std::string_view term, const Args&... args) {
  return fmt::vformat(Translate(term), fmt::make_format_args(args...));
}

// A field that names a term, so that binding reports one that is missing.
struct Term {
  std::string name;

  std::string text() const { return name.empty() ? "" : Translate(name); }
};

}  // namespace gemward
