#pragma once

#include <map>
#include <string>

#include "engine/assets/asset_types.h"

namespace gemward {

// The templates of the home characters that stand in the main menu, by "spine_" and the character's id.
class MainCharacterData : public DataAsset {
 public:
  static constexpr char kAssetName[] = "MainCharacterData";

  void Describe(Binder& binder) override;

  // Empty for a character that the table lacks.
  std::string TemplateOf(int characterId) const;

  std::map<std::string, std::string> SpineDict;
};

}  // namespace gemward
