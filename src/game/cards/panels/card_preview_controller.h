#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class CardPreviewGUI;
struct ChampionData;
class Pawn;

// The battle's card details: a large preview in a fixed place, one beside a hand card, and the notices of
// what the opponent plays.
class CardPreviewController : public Component {
 public:
  void Describe(Binder& binder) override;

  void PanelShowCardPreview(CardDataPtr data, int cardInsightVal);
  void ShowTokenPreview(const Pawn& pawn);
  void ShowChampSkillPreview(const ChampionData& data, bool isMine);
  void ShowHandPreview(CardDataPtr data, Vec3 cardPosition, int cardInsightVal, bool showFlag = true);
  // Hides both previews.
  void HideHandCardPreview();

  void ShowUseSkillNotice(CardDataPtr data, bool isMine, int insightVal);

 private:
  Routine AddSkillNotice(Ref<Node> notice);

  Ref<CardPreviewGUI> staticPreview_;
  Ref<CardPreviewGUI> handPreview_;
  Vec3 handPreviewOffset_{0};  // in the world, from the card
  Ref<Node> skillPreviewContainer_;
  Template previewPrefab_;
  float noticeGap_ = 0;
  std::vector<Ref<Node>> skillPreviewList_;  // newest first
};

}  // namespace gemward
