#pragma once

#include "engine/core/event.h"
#include "game/skills/champions/champ_skill.h"

namespace gemward {

// Holds the two champions' skills and runs their uses: the local player's, the computer's and the peer's.
class ChampSkillManager : public Component {
 public:
  static inline Instance<ChampSkillManager> instance;

  void Describe(Binder& binder) override;

  // Once both champions are set up. It replaces any skills that there were, and abandons their uses.
  void SetupChampSkill();
  ChampSkill& skill(Side side) const { return *skills_[side]; }
  // For a rebuild from a snapshot, which holds the outcome of any use that is under way.
  void AbandonUses();
  // In its owner's present or latest turn.
  bool hasUsedSkill(Side side) const { return skills_[side] && skills_[side]->usedThisTurn; }

  // Lights the local button if its skill can be used now; or puts it out for the time being.
  void CheckCanUseChampionSkill();
  void TempHideChampionSkillHighlight();

  // The actions of the queue. `user` is the side whose turn it was when the use was queued; a skill of the
  // other side does nothing.
  void BeginUseChampSkill(Side user, Ref<ChampSkill> skill, ChampSkillTargets targets);
  void UpdateChampSkillContent(Ref<ChampSkill> skill, JsonView extraInfo);
  // The peer's use.
  void OnChampUseSkill(JsonView move);

  // Reaches the skill on both clients. What is sent `immediately` overtakes the moves of the running actions.
  void SendChampionSkillInfo(const ChampSkill& skill, JsonObject info, bool immediately);
  void OnReceiveChampionSkillInfo(JsonView info, int senderId);

  // A use of either skill is over, on each client that ran it.
  Event<Ref<ChampSkill>> onChampUseSkillFinish;

 private:
  void Awake() override { instance = this; }

  Routine RunUse(Ref<ChampSkill> skill, ChampSkill::Use use);
  Routine PlayCutIn(Ref<ChampSkill> skill);
  void OnChampSkillFinish(const ChampSkill& skill);

  PerSide<Ref<ChampSkill>> skills_;
  PerSide<Ref<ChampSkillButton>> buttons_;
  std::string defaultCutInSfxName_;
};

}  // namespace gemward
