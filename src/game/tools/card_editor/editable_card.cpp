/*
 * Gives the editor card copies that it can change freely: a skill is edited by building a new
 * object and swapping the pointer, not by writing to a shared one.
 */
#include "game/tools/card_editor/editable_card.h"

#include "engine/assets/localization.h"

namespace gemward {

CardData EditableCopy(const CardData& card) {
  CardData copy = card.GetCopy();
  // Every entry must be non-null, as it is dereferenced to make its copy.
  for (SkillDataPtr& skill : copy.skillList) skill = std::make_shared<const SkillData>(*skill);
  return copy;
}

void EditSkill(CardData& card, int index, const std::function<void(SkillData&)>& edit) {
  if (index < 0 || index >= std::ssize(card.skillList)) return;
  auto changed = std::make_shared<SkillData>(*card.skillList[index]);
  edit(*changed);
  card.skillList[index] = std::move(changed);
}

std::string SkillCountText(const CardData& card) {
  if (!card.hasSkill) return Translate("Tools/NoSkill_Text");
  const int count = static_cast<int>(card.skillList.size());
  return Translate(count > 1 ? "Tools/Skills_Text" : "Tools/Skill_Text", count);
}

}  // namespace gemward
