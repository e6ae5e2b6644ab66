#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"
#include "game/match/side.h"

namespace gemward {

struct ChampionData;
class Image;
class Text;
class TextAutoScale;

// A panel that spells out a card or a champion's skill.
class CardPreviewGUI : public Component {
 public:
  void Describe(Binder& binder) override;

  // Only a static preview explains the card's keywords.
  void ShowCardPreview(CardDataPtr data, bool isStatic, bool isMine, int insightVal, bool showFlag);
  void ShowChampSkillPreview(const ChampionData& data, bool isMine);
  void HideCardPreview();

 private:
  void Open(bool isMine, const std::string& rule, const std::string& keywords);
  void UpdateFlag(const CardData& data);

  Ref<Text> cardName_;
  Ref<Text> cardRace_;
  Ref<Text> cardDesc_;
  Ref<Image> charImage_;
  Ref<Image> cardFlag_;
  Ref<Text> cardMana_;
  Ref<Text> cardAtk_;
  Ref<Text> cardHp_;
  Ref<Node> atkIcon_;
  Ref<Node> hpIcon_;
  Ref<Node> skillDescBox_;
  Ref<Text> skillDesc_;
  Ref<TextAutoScale> autoScaler_;
  std::vector<Ref<Image>> frames_;
  PerSide<Color> frameColor_;
  CardDataPtr shown_;
};

}  // namespace gemward
