#pragma once

#include <map>

#include "game/board/look/status_strip.h"
#include "game/data/cards/card_data.h"
#include "game/data/cards/status_type.h"

namespace gemward {

class Pawn;

// What a pawn looks like: its picture and frame, its badges and the lasting effects of its statuses.
class PawnFace : public Component {
 public:
  void Describe(Binder& binder) override;

  void ShowCard(const CardDataPtr& card);
  void ShowStatuses(const Pawn& pawn);
  void ShowEvolveCounter(int uses);
  // While the pawn gives an aura.
  void ShowAura(bool shown);
  void DebugText(std::string text);

  const Sprite& picture() const;
  Vec3 firstIconPosition() const { return strip_->firstIconPosition(); }

 private:
  struct PawnVisualData {
    void Describe(Binder& binder);
    const Sprite& FrameOf(const CardData& card) const;

    Sprite frameCommon;
    Sprite frameCommonLegend;
    Sprite frameGold;
    Sprite frameGoldLegend;
    std::map<CardData::Nature, Sprite> frameSides;
  };
  // A status that has no entry gets no badge.
  struct PawnStatusIconData {
    void Describe(Binder& binder);

    Sprite defaultSkillTriggerIcon;
    Sprite deathEchoIcon;
    std::map<StatusType, Sprite> statusList;
    std::string unlimited;  // in place of a count
  };

  void ShowPicture(const CardData& card, Sprite art);
  std::vector<StatusStrip::Icon> IconsOf(const Pawn& pawn) const;
  std::string BlocksLeft(const Pawn& pawn) const;

  CardDataPtr card_;

  PawnVisualData visualData_;
  PawnStatusIconData iconData_;
  Ref<Image> pawnImage_;
  Ref<Image> pawnFrame_;
  Ref<Image> natureFrame_;
  Ref<Node> evolveIcon_;
  Ref<Text> evolveCounterText_;
  Ref<Text> debugText_;
  Ref<StatusStrip> strip_;
  Ref<Node> summonSicknessVFX_;
  Ref<Node> buffVFX_;
  Ref<Node> debuffVFX_;
  Ref<Node> stealthVFX_;
  Ref<Node> sustainBuffVFX_;
  std::vector<Ref<Node>> lightSealVFX_;  // one for each stack
};

}  // namespace gemward
