#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

// How moves name what a skill touches: "2_17" is player 2's pawn 17, "2_champ" their champion and "2_card_40"
// their hand card 40.
namespace gemward {

class Node;

// A champion, a pawn that stands in its row or a card that is in its hand. Nodes outlast that: a dead pawn's
// until the frame ends, and a card's in its pool.
bool IsInPlay(Ref<Node> object);

std::string TargetText(const Node& object);
std::vector<std::string> TargetTexts(const std::vector<Ref<Node>>& objects);

// No value for a malformed text, and an absent reference for one whose object is no longer in play.
std::optional<Ref<Node>> ReadTargetText(const std::string& text);

}  // namespace gemward
