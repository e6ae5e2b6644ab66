/*
 * Finds texts in the JSON tables of the built-in bundle, using a language that is held per app and
 * first taken from its locale option.
 */
#include "engine/assets/localization.h"

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/core/app.h"

namespace gemward {
namespace {

const PerApp<Localization> current;

}  // namespace

Localization& Localization::Get() { return *current; }

Localization::Localization() : language_(LanguageOfLocale(App::Get().options().locale)) {}

void Localization::SetLanguage(Language language) {
  // The new language is stored before the comparison, so listeners already see it; setting the
  // same one again calls nobody.
  if (std::exchange(language_, language) != language) onLanguageChanged();
}

std::optional<std::string> Localization::Find(std::string_view term) const {
  const char* table = language_ == Language::English ? "text/en.json" : "text/zh-TW.json";
  return Assets::Get().builtIn().ReadJson(table)[term].AsString();
}

Language LanguageOfLocale(std::string_view locale) {
  // Every Chinese locale, "zh_CN" included, gets Traditional Chinese; an empty or unknown one gets
  // English.
  return locale.starts_with("zh") ? Language::TraditionalChinese : Language::English;
}

std::string Translate(std::string_view term) {
  if (auto text = Localization::Get().Find(term)) return std::move(*text);
  LogError("There is no term {}", term);
  return std::string(term);
}

}  // namespace gemward
