/*
 * Binds conversations from content, and reads a character from either of its two forms.
 */
#include "game/match/dialogue/dialogue_data.h"

#include "engine/assets/binder.h"

namespace gemward {

void ReadValue(JsonView json, DialogueChar& value, BindContext& context) {
  std::array<std::string, 2> names{json.String(), json.String()};
  // An empty name means that the value was no single word, so it is read again as a pair.
  if (names.front().empty()) ReadValue(json, names, context);
  value = {.imgName = names.front(), .nameKey = names.back()};
}

void DialogueItem::Describe(Binder& binder) {
  FIELDS(bgName, bgImgName, position, chars, textList, actionTrigger, showOpenAnim, leaveAfterTalk,
         leaveBothSide);
}

void DialogueData::Describe(Binder& binder) { FIELDS(dialogueItems, delay); }

}  // namespace gemward
