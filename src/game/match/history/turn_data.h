#pragma once

#include <string>
#include <vector>

#include "game/data/champions/champion_data.h"
#include "game/match/side.h"

namespace gemward {

enum class TurnActionIconType {
  None,
  AddMana,
  UseMagicCard,
  SummonPawn,
  EvolvePawn,
  SkillTrigger,
  ChampSkill,
  PawnAttack,
  ShieldBreak,
  PawnDeath,
  PawnActiveSkill,
  DrawFatigue,
};

// One entry of a match's history.
struct TurnActionData {
  Side side = Side::Mine;
  TurnActionIconType iconType = TurnActionIconType::None;
  // Any other is a consequence of the main action before it.
  bool isMainAction = false;
  std::string message;
  // What it shows: one of these, or neither.
  CardDataPtr cardData;
  ChampionDataPtr champData;
  int insightVal = 0;
};

// All that happened in one turn, oldest first.
struct TurnData {
  int turnNumber = 0;
  Side side = Side::Mine;
  std::vector<TurnActionData> turnActionDataList;
};

}  // namespace gemward
