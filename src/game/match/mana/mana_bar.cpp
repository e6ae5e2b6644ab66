/*
 * Keeps a list of crystals and draws it onto a fixed row of slot images. Each mutator edits the
 * list or the highlight amount and then calls Refresh, which works out the whole row again, so the
 * slots need no bookkeeping of their own.
 */
#include "game/match/mana/mana_bar.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"

namespace gemward {

REGISTER_TYPE(ManaGemData);
REGISTER_TYPE(ManaBar);

void ManaGemData::Describe(Binder& binder) { FIELDS(gems); }

void ManaBar::Describe(Binder& binder) { FIELDS(manaGemData_, manaCrystalList_, spentTint_); }

Node& ManaBar::GetManaObjectByIndex(int index) const { return manaCrystalList_.at(index)->node(); }

Sprite ManaBar::GetGem(CardData::Nature nature) const { return manaGemData_->gems.at(nature); }

void ManaBar::AddMana(Crystal crystal) {
  crystals_.push_back(std::move(crystal));
  Refresh();
}

void ManaBar::RemoveMana(int index) {
  // Erasing outside the list would be undefined behaviour, whereas at() in the setters below
  // throws by itself.
  if (index < 0 || index >= std::ssize(crystals_)) throw std::out_of_range("no such crystal");
  crystals_.erase(crystals_.begin() + index);
  Refresh();
}

void ManaBar::RemoveAllMana() {
  crystals_.clear();
  Refresh();
}

void ManaBar::SetManaIsUsable(int index, bool isUsable) {
  crystals_.at(index).isUsable = isUsable;
  Refresh();
}

void ManaBar::SetManaVisible(int index, bool isVisible) {
  crystals_.at(index).isVisible = isVisible;
  Refresh();
}

void ManaBar::SetManaNature(int index, CardData::Nature nature) {
  crystals_.at(index).nature = nature;
  Refresh();
}

void ManaBar::SetManaHighlight(int amount) {
  highlightAmount_ = amount;
  Refresh();
}

void ManaBar::Refresh() {
  int toHighlight = highlightAmount_;
  for (size_t i = 0; i < manaCrystalList_.size(); ++i) {
    Image& slot = *manaCrystalList_[i];
    slot.node().SetActive(i < crystals_.size() && crystals_[i].isVisible);
    // A slot without a crystal is only switched off; its old sprite and tint stay.
    if (i >= crystals_.size()) continue;
    const Crystal& crystal = crystals_[i];
    slot.sprite = GetGem(crystal.nature);
    slot.color = crystal.isUsable ? kWhite : spentTint_;
    // The usable test comes first so that a spent crystal does not use up the count. With an
    // amount of 2 and a row of usable, spent, usable, usable, the first and third light up.
    slot.node().Find("Highlight")->SetActive(crystal.isUsable && toHighlight-- > 0);
  }
}

}  // namespace gemward
