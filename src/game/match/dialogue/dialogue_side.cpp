/*
 * Drives one speaker's plate through its animator, text and tints. ShowCharacters rebuilds the
 * portraits from a template, Say lights the plate and lifts it above its siblings, and Dim darkens
 * it without closing it. isOpen_ records what was last asked of the animator, while IsClosing asks
 * the animator what still plays.
 */
#include "game/match/dialogue/dialogue_side.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(DialogueSide);

void DialogueSide::Describe(Binder& binder) {
  FIELDS(animator_, charDialogue_, plates_, charXInterval_, charScaleInterval_, dimColor_, companionColor_);
  // ShowCharacters and Dim use these without a check, so neither may be called on a side that
  // lacks them, such as one for a narrator.
  OPTIONAL_FIELDS(charName_, charImgParent_, backParent_, charImgTemplate_);
}

void DialogueSide::ShowCharacters(const std::vector<Sprite>& portraits, const std::string& name,
                                  const std::string& actionTrigger) {
  charName_->SetText(name);
  for (const Ref<Node>& parent : {charImgParent_, backParent_}) {
    for (const Ref<Node>& portrait : parent->children()) portrait->DestroyImmediate();
  }
  if (!portraits.empty() && portraits.front()) {
    const Node& speaker = AddPortrait(portraits.front(), *charImgParent_);
    if (!actionTrigger.empty()) speaker.Get<Animator>()->SetTrigger(actionTrigger);
  }
  for (size_t i = 1; i < portraits.size(); ++i) {
    if (!portraits[i]) continue;
    // With intervals of 40 and 0.1, companion 1 stands at x 0 with scale 0.9, and companion 2 at x
    // 40 with scale 0.8. One without a picture leaves its place free.
    const auto steps = static_cast<float>(i);
    Node& companion = AddPortrait(portraits[i], *backParent_);
    companion.Get<Animator>()->SetEnabled(false);
    companion.Get<Image>()->color = companionColor_;
    companion.anchoredPosition = {charXInterval_ * (steps - 1), 0, 0};
    companion.localScale = Vec3(1 - charScaleInterval_ * steps);
    companion.SetAsFirstSibling();
  }
}

Node& DialogueSide::AddPortrait(const Sprite& picture, Node& parent) const {
  Node& portrait = Instantiate(charImgTemplate_, parent);
  portrait.Get<Image>()->sprite = picture;
  return portrait;
}

void DialogueSide::Say(std::string line) {
  charDialogue_->SetText(std::move(line));
  Tint(kWhite);
  node().SetAsLastSibling();
}

void DialogueSide::Dim() {
  charDialogue_->SetText({});
  Tint(dimColor_);
  for (const Ref<Node>& portrait : charImgParent_->children()) {
    portrait->Get<Animator>()->SetEnabled(false);
    portrait->Get<Image>()->color = dimColor_;
  }
}

void DialogueSide::Tint(Color color) {
  for (const Ref<Graphic>& plate : plates_) plate->color = color;
}

void DialogueSide::Open() {
  isOpen_ = true;
  animator_->Play("Open");
}

void DialogueSide::Close() {
  // Plays only from the open state, so closing a side twice does not restart the animation.
  if (std::exchange(isOpen_, false)) animator_->Play("Close");
}

bool DialogueSide::IsClosing() const { return animator_->IsInState("Close"); }

}  // namespace gemward
