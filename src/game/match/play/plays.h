#pragma once

#include "game/match/play/play_rules.h"

namespace gemward {
class Creature;
}

// The main moves of the side whose turn it is, be it the local player or the computer. Each pays, raises its
// moments and queues its actions, and the match is not idle again until all of that is over. The caller has
// made sure that the side can act and that the rules allow the move.
namespace gemward::plays {

// At a slot of the side's row.
void SummonPawn(Card& card, const Targets& targets, int slot);
void EvolvePawn(Card& card, const Targets& targets);
void UseMagicCard(Card& card, const Targets& targets);
// Whichever of those three suits the card.
void PlayCard(Card& card, const Targets& targets, int slot);

void AddMana(Card& card);
void Attack(Pawn& attacker, const Creature& target);
void UseActiveSkill(Pawn& pawn, const Targets& targets);

}  // namespace gemward::plays
