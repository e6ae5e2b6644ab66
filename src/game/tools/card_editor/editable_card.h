#pragma once

#include "game/data/cards/card_data.h"

namespace gemward {

// A copy of a card that the card editor may change: its skills are copies too, so nothing that a match or
// the card list holds changes with it.
CardData EditableCopy(const CardData& card);

// Changes one skill of the card by putting a changed copy in its place, so that other copies of the card that
// share the skill keep it as it was. Does nothing for an index that the list lacks.
void EditSkill(CardData& card, int index, const std::function<void(SkillData&)>& edit);

// "{0} skills", "{0} skill" or "No skill", as the editor's captions say it.
std::string SkillCountText(const CardData& card);

}  // namespace gemward
