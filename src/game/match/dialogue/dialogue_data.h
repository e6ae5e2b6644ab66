#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "engine/assets/asset_types.h"

namespace gemward {

struct BindContext;

// Someone who appears in a conversation. In content it is one word, which stands for both fields, or
// `[imgName, nameKey]`.
struct DialogueChar {
  std::string imgName;  // in the bundle "story_ingame"
  std::string nameKey;  // below "Story/"
};
void ReadValue(JsonView json, DialogueChar& value, BindContext& context);

// One page of a conversation: what one speaker says without a break.
struct DialogueItem {
  enum class DialogueCharPosition { Left, Right, Middle, Narrator };

  void Describe(Binder& binder);

  std::string bgName;     // below "StoryMap/"
  std::string bgImgName;  // in the bundle "story_ingame"; empty keeps the one that shows
  DialogueCharPosition position = DialogueCharPosition::Left;
  // The speaker, then the companions who stand behind.
  std::vector<DialogueChar> chars;
  std::vector<std::string> textList;  // below "StoryScript/"
  std::string actionTrigger;          // for the speaker's portrait
  // A side that is not showing comes in even without this.
  bool showOpenAnim = false;
  bool leaveAfterTalk = false;
  bool leaveBothSide = false;
};

// A conversation.
struct DialogueData {
  void Describe(Binder& binder);

  std::vector<DialogueItem> dialogueItems;
  // The seconds that its opener waits first.
  float delay = 0;
};

}  // namespace gemward
