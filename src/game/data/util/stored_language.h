#pragma once

#include <optional>
#include <string>

#include "engine/assets/localization.h"

namespace gemward {

// The stored preference that holds the chosen language's name.
inline constexpr char kLanguageKey[] = "language";

// The name under which a language is stored, and back from the name or the code.
std::string LanguageName(Language language);
std::optional<Language> LanguageNamed(std::string_view name);
// Puts the stored language in force, when one is stored. Otherwise the system's language stays.
void ApplyStoredLanguage();

}  // namespace gemward
