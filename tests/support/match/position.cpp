/*
 * Builds pieces by value: each step copies the piece, changes the copy and returns it, so a shared
 * piece can be varied without changing the others. An empty definition marks one of the game's own
 * cards, which Set refuses to change.
 */
#include "support/match/position.h"

#include "packer/source/yaml.h"

namespace gemward {

Piece Piece::Named(std::string cardId) const {
  Piece piece = *this;
  piece.cardId_ = std::move(cardId);
  return piece;
}

Piece Piece::Set(std::string_view field, Json value) const {
  if (definition_.empty())
    throw std::logic_error(cardId_ + " is one of the game's cards and cannot be changed");
  Piece piece = *this;
  piece.definition_[field] = std::move(value);
  return piece;
}

Piece Piece::Skill(const std::string& yaml) const {
  JsonArray skills = definition_.at("skillList").as_array();
  skills.push_back(packer::ParseYaml(yaml, "a test's skill").at(0).value);
  return Set("skillList", std::move(skills));
}

Piece Piece::With(StatusType status, StatusParams params) const {
  Piece piece = *this;
  piece.statuses_.emplace_back(status, std::move(params));
  return piece;
}

// Replaces earlier damage instead of adding to it: Damaged(1).Damaged(2) leaves 2.
Piece Piece::Damaged(int amount) const {
  Piece piece = *this;
  piece.damage_ = amount;
  return piece;
}

Piece Minion(int attack, int health) {
  Piece piece("");
  piece.definition_ = {
      {"cardType", "Minion"}, {"power", attack}, {"health", health}, {"skillList", JsonArray()}};
  return piece;
}

// The empty skill list has to be there first, because Skill appends to the list it finds.
Piece Spell(const std::string& skillYaml) {
  Piece piece("");
  piece.definition_ = {{"cardType", "Magic"}, {"skillList", JsonArray()}};
  return piece.Skill(skillYaml);
}

}  // namespace gemward
