/*
 * Draws a pawn from its card and its statuses. ShowCard sets the frames at once and the picture
 * when it has loaded, while ShowStatuses goes through the status list to switch the lasting
 * effects and to build the badges for the strip. It can be called after any status change, as it
 * works everything out afresh from the pawn.
 */
#include "game/board/look/pawn_face.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/board/pawn.h"
#include "game/data/cards/card_data_manager.h"
#include "game/skills/statuses/buff_health_atk.h"

namespace gemward {

REGISTER_TYPE(PawnFace);

void PawnFace::PawnVisualData::Describe(Binder& binder) {
  FIELDS(frameCommon, frameCommonLegend, frameGold, frameGoldLegend, frameSides);
}

const Sprite& PawnFace::PawnVisualData::FrameOf(const CardData& card) const {
  // Relies on the order of the Rarity values: Legendary and whatever ranks above it share the
  // legend frames.
  if (card.rarity >= CardData::Rarity::Legendary)
    return card.isGoldCard ? frameGoldLegend : frameCommonLegend;
  return card.isGoldCard ? frameGold : frameCommon;
}

void PawnFace::PawnStatusIconData::Describe(Binder& binder) {
  FIELDS(defaultSkillTriggerIcon, deathEchoIcon, statusList, unlimited);
}

void PawnFace::Describe(Binder& binder) {
  FIELDS(visualData_, iconData_, pawnImage_, pawnFrame_, natureFrame_);
  FIELDS(evolveIcon_, evolveCounterText_, debugText_, strip_);
  FIELDS(summonSicknessVFX_, buffVFX_, debuffVFX_, stealthVFX_, sustainBuffVFX_, lightSealVFX_);
}

void PawnFace::ShowCard(const CardDataPtr& card) {
  card_ = card;
  pawnFrame_->sprite = visualData_.FrameOf(*card);
  // at() throws for a missing key, so frameSides needs an entry for each nature that a card can
  // have.
  natureFrame_->sprite = visualData_.frameSides.at(card->nature);
  evolveIcon_->SetActive(card->CheckContainSkillAction(SkillAction::Evolve) ||
                         card->CheckContainSkillAction(SkillAction::EvolveSpecial));
  // Clears the former card's picture, which would otherwise stay inside the new frame until the
  // load is done.
  pawnImage_->sprite = nullptr;
  CardDataManager::instance->LoadAndCacheInGameCardImage(*card, this, [this, card](Sprite art) {
    // By the time it has loaded, the pawn may have become another card.
    if (card == card_) ShowPicture(*card, std::move(art));
  });
}

void PawnFace::ShowPicture(const CardData& card, Sprite art) {
  pawnImage_->sprite = std::move(art);
  const auto placement = CardDataManager::instance->GetPositionDataByCardID(card.id);
  Node& image = pawnImage_->node();
  // A card without placement data is shown centred and at its natural scale.
  image.anchoredPosition = placement ? Vec3(placement->tokenXOffset, placement->tokenYOffset, 0) : Vec3(0);
  image.localScale = Vec3(placement ? placement->tokenScale : 1);
}

void PawnFace::ShowStatuses(const Pawn& pawn) {
  bool isBuffed = false;
  bool isDebuffed = false;
  int seals = 0;
  for (const StatusPtr& status : pawn.GetStatusList()) {
    if (status->statusType() == StatusType::LightSeal) seals = status->value;
    if (const auto* buff = dynamic_cast<const BuffHealthAtk*>(status.get())) {
      // Gathered over all the statuses, so a pawn with one buff and one debuff shows both effects.
      isBuffed |= buff->IsBuff();
      isDebuffed |= buff->IsDebuff();
    }
  }
  summonSicknessVFX_->SetActive(pawn.HasSummonSickness());
  buffVFX_->SetActive(isBuffed);
  debuffVFX_->SetActive(isDebuffed);
  stealthVFX_->SetActive(pawn.GetHasStealth());
  // With a LightSeal value of 2 and three nodes, the first two are on and the third is off.
  // Without the status seals is 0 and they are all off.
  for (int i = 0; i < std::ssize(lightSealVFX_); ++i) lightSealVFX_[i]->SetActive(i < seals);
  strip_->Show(IconsOf(pawn));
}

// The order matters: the skill trigger badge goes in first, and Pawn::PlaySkillTriggerEffect
// places its flash at the first icon.
std::vector<StatusStrip::Icon> PawnFace::IconsOf(const Pawn& pawn) const {
  std::vector<StatusStrip::Icon> icons;
  if (pawn.HaveSkillTrigger()) icons.push_back({iconData_.defaultSkillTriggerIcon});
  if (pawn.HaveDeathTrigger()) icons.push_back({iconData_.deathEchoIcon});
  for (const StatusPtr& status : pawn.GetStatusList()) {
    const StatusType type = status->statusType();
    const auto entry = iconData_.statusList.find(type);
    // Every attack breaks one shield.
    if (entry == iconData_.statusList.end() || (type == StatusType::Breaker && status->value <= 1)) continue;
    // The count comes from the pawn as a whole, not from this status, so two BlockBuffs yield
    // equal icons and the check below keeps just one.
    const StatusStrip::Icon icon{entry->second, type == StatusType::BlockBuff ? BlocksLeft(pawn) : ""};
    if (std::ranges::count(icons, icon) == 0) icons.push_back(icon);
  }
  return icons;
}

// With a block value of 3 and one block used it gives "2". Once they are used up the text is
// empty, though the badge stays.
std::string PawnFace::BlocksLeft(const Pawn& pawn) const {
  if (pawn.GetBlockValue() == Pawn::kUnlimitedBlocks) return iconData_.unlimited;
  return pawn.CheckCanStillBlock() ? std::to_string(pawn.GetBlockValue() - pawn.GetBlockCount()) : "";
}

void PawnFace::ShowEvolveCounter(int uses) { evolveCounterText_->SetNumber(uses); }

void PawnFace::ShowAura(bool shown) { sustainBuffVFX_->SetActive(shown); }

void PawnFace::DebugText(std::string text) { debugText_->SetText(std::move(text)); }

const Sprite& PawnFace::picture() const { return pawnImage_->sprite; }

}  // namespace gemward
