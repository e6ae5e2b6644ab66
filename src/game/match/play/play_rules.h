#pragma once

#include <optional>
#include <vector>

#include "engine/scene/node.h"
#include "game/data/cards/card_data.h"
#include "game/match/side.h"

// What a play may be aimed at, and when it may be made. These hold for the player and the computer alike.
namespace gemward {

class Card;
class Pawn;

using Targets = std::vector<Ref<Node>>;

bool IsEvolveCard(const CardData& card);
// It is affordable, and there is room for the minion or a target for the spell or evolve.
bool CanPlayCard(const Card& card);
bool HasRoomForPawn(Side side);
// What was paid is the card's cost as its side holds it now, within that side's usable mana, and the side has
// a gem of the card's colour.
bool IsPaidInFull(const Card& card, std::optional<int> paid);
// Each of the pawns is named once, and is one that the evolve card may be laid on.
bool AreEvolveTargets(const Card& card, const std::vector<int>& pawnIds);
// The mana zone has taken no card this turn, and the side has room for a gem.
bool CanAddMana(Side side);

// The creatures that the owner may choose for the skill: none that hides from the owner by Stealth, and for a
// spell none that is Elusive. `self` is the pawn whose skill it is.
Targets ChoosableTargets(const SkillData& skill, Side owner, bool isSpell, Ref<Node> self = nullptr);
// What is offered when the hand card is played, for all its skills that choose.
Targets ChoosableTargets(const Card& card);
// The creatures of the hand card's first skill that has any, be they chosen, random or all.
Targets ReachedTargets(const Card& card);

// A pawn uses these together, and the first decides whether it chooses and what it costs.
std::vector<SkillDataPtr> ActiveSkillsOf(const CardData& card);
bool CanUseActiveSkill(const Pawn& pawn);

}  // namespace gemward
