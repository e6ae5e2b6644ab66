#pragma once

#include <map>

#include "engine/assets/asset_types.h"

namespace gemward {

// The names of the assets that make up one look of the menu and the battle.
struct BattleThemeAssetNames {
  void Describe(Binder& binder);

  std::string mainPageBgTemplate;
  std::string championCharacterFrame;
  std::string championCharacterBg;
  std::string boardTemplate;
  std::string timebarFrame;
  bool timeBarShowMark = true;
};

// The themes by name.
class BattleThemeData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // The one that the backend has chosen, or "Default" when there is no such theme.
  const BattleThemeAssetNames& Current() const;

  std::map<std::string, BattleThemeAssetNames> battleThemeAssetDataDic;
};

}  // namespace gemward
