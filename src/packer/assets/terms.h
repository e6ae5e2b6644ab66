#pragma once

#include <array>
#include <string>

#include "base/json.h"
#include "packer/assets/catalog.h"

namespace gemward::packer {

// Every text of the game, by term, in every language.
class Terms {
 public:
  struct Language {
    // What authors write, and what the game calls it.
    std::string_view key;
    std::string_view code;
    JsonObject texts;
  };

  // Takes `[English, Chinese]` or `{en: English, zh: Chinese}`, and gives the English back.
  std::string Add(const std::string& term, const Json& texts, std::string_view place);

  const std::array<Language, 2>& languages() const { return languages_; }

 private:
  std::array<Language, 2> languages_ = {{{"en", "en"}, {"zh", "zh-TW"}}};
  UniqueNames names_;
};

}  // namespace gemward::packer
