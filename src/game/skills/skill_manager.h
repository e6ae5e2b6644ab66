#pragma once

#include <set>

#include "engine/scene/component.h"
#include "game/data/cards/skill_data.h"
#include "game/match/side.h"

namespace gemward {

class Skill;

// One use of a skill, as the action queue hands it over.
struct SkillUse {
  SkillDataPtr data;
  std::string cardId;
  Side owner = Side::Mine;
  std::vector<Ref<Node>> targetList;  // what the player chose
  Ref<Node> source;                   // absent for spells and death echoes
  int insightVal = 0;
  // Of the pawn that a death echo came from.
  int deathCount = 0;
  int originalAtk = -1;
  int originalMaxHp = -1;
  bool checkContainSource = false;  // the use fails if its source has gone
};

// Runs card skills: checks their conditions, gathers their targets and starts their effects, or does the same
// from the peer's move. Nothing here ends an action; effects take holds.
class SkillManager : public Component {
 public:
  static inline Instance<SkillManager> instance;

  // True for a skill without conditions. `source` is absent for a card in a hand.
  static bool IsConditionFullfill(const SkillData& skill, bool isMine, Ref<Node> source = nullptr);
  // Whether the skill may touch this pawn, champion or hand card. True for a skill without target conditions.
  // "Highest" and "lowest" read the skill's side as this client sees it, whoever owns the skill.
  static bool IsTargetConditionFullfill(const SkillData& skill, Ref<Node> object);
  // Everything of the skill's side and target kind that passes its target conditions.
  static std::vector<Ref<Node>> GetCandidates(const SkillData& skill, Side owner, Ref<Node> source = nullptr);

  // On the client that runs the turn, for either side's skill.
  void UseSkill(const SkillUse& use);
  // Whether the peer's skill-used move makes sense, to be asked before it costs anything. Logs why not.
  static bool IsValidMove(JsonView move);
  // Replays the peer's skill-used move.
  void SkillUsedInEnemyTurn(JsonView move);

  // The id for all statuses of one use. Both clients take them in the same order.
  int TakeStatusSourceId() { return statusSourceId++; }
  // The actions whose effects have run in this match.
  const std::set<SkillAction>& actionsSeen() const { return actionsSeen_; }

  int statusSourceId = 0;

 private:
  static std::vector<Ref<Node>> GatherTargets(const SkillUse& use);
  // Lights up the source, and brings the chosen targets out of Stealth.
  static void Announce(const SkillUse& use);

  void Awake() override { instance = this; }
  void Run(Skill& skill);

  std::set<SkillAction> actionsSeen_;
};

}  // namespace gemward
