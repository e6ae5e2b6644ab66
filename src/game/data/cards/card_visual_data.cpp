/*
 * Chooses the sprites for showing a card from tables keyed by nature or rarity. Describe hands
 * these tables to the binder, and the const getters then only read them, so an entry missing from
 * the content shows up in a getter's result.
 */
#include "game/data/cards/card_visual_data.h"

#include "engine/assets/binder.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(CardVisualData);

void CardVisualData::Frames::Describe(Binder& binder) { FIELDS(byNature, gold); }

void CardVisualData::Describe(Binder& binder) {
  FIELDS(minion_c_, minion_l_, magic_c_, magic_l_, flag_, flag_gold_, flag_preview_, mana_);
  FIELDS(attackIcon, hpIcon, previewFrameLight, rimLight_Minion_, rimLight_Magic_, rarity_Icon_);
}

Sprite CardVisualData::Frame(const CardData& card) const {
  // Relies on the order of Rarity: a value placed after Legendary takes the legendary frames too.
  const bool isLegendary = card.rarity >= CardData::Rarity::Legendary;
  const Frames& frames = card.cardType == CardData::Type::Magic ? (isLegendary ? magic_l_ : magic_c_)
                                                                : (isLegendary ? minion_l_ : minion_c_);
  // Gold goes before nature: a gold card gets the one gold sprite of its set, whatever its nature.
  return card.isGoldCard ? frames.gold : ValueOr(frames.byNature, card.nature);
}

Sprite CardVisualData::Flag(const CardData& card) const {
  return ValueOr(card.isGoldCard ? flag_gold_ : flag_, card.nature);
}

Sprite CardVisualData::PreviewFlag(const CardData& card) const { return ValueOr(flag_preview_, card.nature); }

Sprite CardVisualData::Mana(CardData::Nature nature) const { return ValueOr(mana_, nature); }

Sprite CardVisualData::RimLight(const CardData& card) const {
  return card.cardType == CardData::Type::Magic ? rimLight_Magic_ : rimLight_Minion_;
}

Sprite CardVisualData::RarityIcon(CardData::Rarity rarity) const {
  // A rarity without an icon shows the Common one.
  return ValueOr(rarity_Icon_, rarity_Icon_.contains(rarity) ? rarity : CardData::Rarity::Common);
}

}  // namespace gemward
