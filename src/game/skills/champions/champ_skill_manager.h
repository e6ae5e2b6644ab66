#pragma once

#include "base/json.h"
#include "engine/scene/component.h"
#include "game/match/side.h"

namespace gemward {

class ChampSkill;
struct ChampSkillTargets;

// Holds the two champions' skills and runs their uses.
class ChampSkillManager : public Component {
 public:
  static inline Instance<ChampSkillManager> instance;

  // Once both champions are set up.
  void SetupChampSkill();
  void CheckCanUseChampionSkill();

  // The actions of the queue. `user` is the side whose turn it was when the use was queued.
  void BeginUseChampSkill(Side user, Ref<ChampSkill> skill, const ChampSkillTargets& targets);
  void UpdateChampSkillContent(Ref<ChampSkill> skill, JsonView extraInfo);

  // The peer's use.
  void OnChampUseSkill(JsonView move);
  // On both clients.
  void OnReceiveChampionSkillInfo(JsonView info, int senderId);

  // In this turn.
  PerSide<bool> hasUsedSkill;
};

}  // namespace gemward
