#include "game/skills/conditions/custom_condition.h"

#include "engine/assets/binder.h"
#include "game/board/pawn.h"
#include "game/skills/champions/champ_skill_manager.h"

namespace gemward {
namespace {

// A keyword, and whether the pawn is to have it.
class HaveCertainStatus : public CustomCondition {
  bool ConditionCheck(Ref<Pawn> source, const SkillParameters& info, Side) const override {
    return source && source->ContainStatus(Status::NameToStatus(info.Text(0))) == info.Flag(1);
  }
  bool CanRead(const SkillParameters& info) const override {
    return Status::NameToStatus(info.Text(0)) != StatusType::None && info.AsFlag(1);
  }
  bool NeedsSourcePawn() const override { return true; }
};

// "Champion", "Pawn" or any other word for both, and how often at least the pawn has attacked one this turn.
class AttackXByYTimes : public CustomCondition {
  bool ConditionCheck(Ref<Pawn> source, const SkillParameters& info, Side) const override {
    if (!source) return false;
    int attacks = source->attackedCounter;
    if (info.Text(0) == "Champion") attacks = source->attackedChampionCounter;
    if (info.Text(0) == "Pawn") attacks -= source->attackedChampionCounter;
    return attacks >= info.Number(1);
  }
  bool CanRead(const SkillParameters& info) const override { return info.AsNumber(1).has_value(); }
  bool NeedsSourcePawn() const override { return true; }
};

// Whether the pawn is to have attacked this turn.
class Attacked : public CustomCondition {
  bool ConditionCheck(Ref<Pawn> source, const SkillParameters& info, Side) const override {
    return source && (source->attackedCounter > 0) == info.Flag(0);
  }
  bool CanRead(const SkillParameters& info) const override { return info.AsFlag(0).has_value(); }
  bool NeedsSourcePawn() const override { return true; }
};

// Whether the owner is to have used their champion's skill this turn.
class UsedChampionSkill : public CustomCondition {
  bool ConditionCheck(Ref<Pawn>, const SkillParameters& info, Side owner) const override {
    return ChampSkillManager::instance->hasUsedSkill(owner) == info.Flag(0);
  }
  bool CanRead(const SkillParameters& info) const override { return info.AsFlag(0).has_value(); }
};

}  // namespace

REGISTER_TYPE(CustomCondition);
REGISTER_TYPE(HaveCertainStatus);
REGISTER_TYPE(AttackXByYTimes);
REGISTER_TYPE(Attacked);
REGISTER_TYPE(UsedChampionSkill);

}  // namespace gemward
