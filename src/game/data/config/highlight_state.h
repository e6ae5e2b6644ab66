#pragma once

namespace gemward {

// What the rim of a card in the hand says about it.
enum class CardHighlightState { None, Shadow, Using, Usable, UsableAndMeetCondition, Selected, Redraw };

// What the rim of a pawn or a champion says about it.
enum class CreatureHighlightState { None, Defualt, Using, Usable, CanBeAttacked, CanBeSelected, Selected };

}  // namespace gemward
