/*
 * Turns languages into stored names and back, and applies the stored one.
 */
#include "game/data/util/stored_language.h"

#include "engine/core/preferences.h"

namespace gemward {

std::string LanguageName(Language language) {
  return language == Language::English ? "English" : "Chinese (Traditional)";
}

// Tries each language by name and by code, matching case exactly. Anything else gives no value,
// and ApplyStoredLanguage then leaves the current language alone.
std::optional<Language> LanguageNamed(std::string_view name) {
  for (const Language language : {Language::English, Language::TraditionalChinese}) {
    if (LanguageName(language) == name || LanguageCode(language) == name) return language;
  }
  return std::nullopt;
}

void ApplyStoredLanguage() {
  const Preferences& preferences = Preferences::Get();
  if (!preferences.Has(kLanguageKey)) return;
  if (const auto language = LanguageNamed(preferences.GetString(kLanguageKey)))
    Localization::Get().SetLanguage(*language);
}

}  // namespace gemward
