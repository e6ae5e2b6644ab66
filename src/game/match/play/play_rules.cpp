/*
 * Answers whether cards, mana and active skills can be used, and which nodes they can be aimed at,
 * from the present state of the match. Target lists start from the candidates of SkillManager; for
 * skills whose target is chosen they are then narrowed by stealth and elusiveness. CanPlayCard
 * builds on those lists, while IsPaidInFull and AreEvolveTargets check a payment and a choice of
 * pawns that are handed in.
 */
#include "game/match/play/play_rules.h"

#include <algorithm>

#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

using SelectMethod = SkillData::SelectMethod;

// The condition is evaluated at the time of the call, so the same card can gain or lose targets as
// the match goes on.
bool AimsAtCreaturesWhenPlayed(const SkillData& skill, Side owner) {
  return (skill.triggerType == TriggerType::None || skill.triggerType == TriggerType::CardPlay_ThatMinion) &&
         skill.target != SkillData::Target::Card && SkillManager::IsConditionFullfill(skill, IsMine(owner));
}

Targets ChoosableFor(const Card& card, const SkillData& skill) {
  return ChoosableTargets(skill, card.side(), card.myCardData->cardType == CardData::Type::Magic);
}

}  // namespace

bool IsEvolveCard(const CardData& card) {
  return card.CheckContainSkillAction(SkillAction::Evolve) ||
         card.CheckContainSkillAction(SkillAction::EvolveSpecial);
}

bool IsPaidInFull(const Card& card, std::optional<int> paid) {
  const PlayerInfo& info = GameSceneMgr::instance->info(card.side());
  const int cost = card.GetCardManaBoundedVal();
  // An empty payment equals no cost, so it fails even for a card that costs 0. For a cost of 3,
  // paying 3 with 3 usable crystals passes this part, and paying 4 fails.
  return paid == cost && cost <= info.GetUsableManaCount() &&
         info.HaveCertainManaNature(card.myCardData->nature);
}

bool AreEvolveTargets(const Card& card, const std::vector<int>& pawnIds) {
  // Candidates are pooled over the card's evolve skills, so a pawn needs to suit only one of them.
  Targets candidates;
  for (const SkillDataPtr& skill : card.myCardData->skillList) {
    if (skill->action != SkillAction::Evolve && skill->action != SkillAction::EvolveSpecial) continue;
    const Targets found = SkillManager::GetCandidates(*skill, card.side());
    candidates.insert(candidates.end(), found.begin(), found.end());
  }
  std::vector<int> seen;
  for (const int id : pawnIds) {
    const Ref<Pawn> pawn = Board::instance->GetPawnByUniqueId(id);
    // Ids 7 and 7 fail at the second 7, so one pawn cannot fill two places.
    if (!pawn || pawn->side() != card.side() || std::ranges::count(seen, id) > 0 ||
        std::ranges::count(candidates, Ref<Node>(pawn->node())) == 0) {
      return false;
    }
    seen.push_back(id);
  }
  // Choosing no pawn at all is refused too.
  return !seen.empty();
}

bool CanPlayCard(const Card& card) {
  if (!card.isSummonable) return false;
  const CardData& data = *card.myCardData;
  // An evolve card skips the room test, even when it is a minion, and is judged by its targets
  // below.
  if (data.cardType == CardData::Type::Minion && !IsEvolveCard(data)) return HasRoomForPawn(card.side());
  return !card.needTargetsBeforeUse || !ChoosableTargets(card).empty();
}

bool HasRoomForPawn(Side side) {
  return Board::instance->GetPawnCount(side) < GameConfigData::Get().maxSummonOnBoardCount;
}

bool CanAddMana(Side side) {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  return match.canAddMana && !match.info(side).IsManaFull();
}

Targets ChoosableTargets(const SkillData& skill, Side owner, bool isSpell, Ref<Node> self) {
  Targets targets = SkillManager::GetCandidates(skill, owner, std::move(self));
  // Stealth shields a creature only from the other side, while elusiveness shields it from spells
  // of either side. Nodes without a Creature are dropped.
  std::erase_if(targets, [=](const Ref<Node>& target) {
    const Ref<Creature> creature = target->Get<Creature>();
    return !creature || (creature->GetHasStealth() && creature->side() != owner) ||
           (isSpell && creature->GetHasElusive());
  });
  return targets;
}

Targets ChoosableTargets(const Card& card) {
  Targets targets;
  for (const SkillDataPtr& skill : card.myCardData->skillList) {
    if (skill->selectMethod != SelectMethod::Choose || !AimsAtCreaturesWhenPlayed(*skill, card.side()))
      continue;
    for (const Ref<Node>& target : ChoosableFor(card, *skill)) {
      // Two skills may offer the same creature, which is listed once.
      if (std::ranges::count(targets, target) == 0) targets.push_back(target);
    }
  }
  return targets;
}

// Stops at the first skill that reaches anything, where ChoosableTargets merges the skills. Random
// and All take the candidates unfiltered, since the player does not pick among them; with other
// select methods the list stays empty and the next skill is tried.
Targets ReachedTargets(const Card& card) {
  for (const SkillDataPtr& skill : card.myCardData->skillList) {
    if (!AimsAtCreaturesWhenPlayed(*skill, card.side())) continue;
    Targets targets;
    if (skill->selectMethod == SelectMethod::Choose) {
      targets = ChoosableFor(card, *skill);
    } else if (skill->selectMethod == SelectMethod::Random || skill->selectMethod == SelectMethod::All) {
      targets = SkillManager::GetCandidates(*skill, card.side());
    }
    if (!targets.empty()) return targets;
  }
  return {};
}

std::vector<SkillDataPtr> ActiveSkillsOf(const CardData& card) {
  // Works on a copy, so the card's own list keeps its other skills.
  std::vector<SkillDataPtr> skills = card.skillList;
  std::erase_if(skills, [](const SkillDataPtr& skill) {
    return skill->triggerType != TriggerType::Active && skill->triggerType != TriggerType::SpecialActive;
  });
  return skills;
}

bool CanUseActiveSkill(const Pawn& pawn) {
  const std::vector<SkillDataPtr> skills = ActiveSkillsOf(*pawn.GetCardData());
  // The empty test must come first, since front() needs an element. Only the first active skill
  // decides: if it is SpecialActive, the pawn also needs an evolve counter above 0.
  return !skills.empty() && pawn.GetCanUseActive() &&
         (skills.front()->triggerType == TriggerType::Active || pawn.evolveCounter() > 0);
}

}  // namespace gemward
