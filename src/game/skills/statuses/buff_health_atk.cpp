/*
 * Changes a creature's attack and health, and takes the change back at the end by applying the
 * negated values. The two values must therefore not change between ApplyEffect and EndEffect.
 */
#include "game/skills/statuses/buff_health_atk.h"

#include "game/board/creature.h"
#include "game/skills/statuses/status_record.h"

namespace gemward {

StatusPtr BuffHealthAtk::GetACopy() const {
  // One class serves two status types, so the type must be passed on. Source, source id and target
  // are not copied and keep their defaults.
  const auto copy = std::make_shared<BuffHealthAtk>(statusType());
  copy->buffHealthVal = buffHealthVal;
  copy->buffAtkVal = buffAtkVal;
  copy->lifetime = lifetime;
  return copy;
}

void BuffHealthAtk::SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params) {
  Status::SetupParam(newSourceId, std::move(newSource), params);
  ReadParam(params, "hp", buffHealthVal);
  ReadParam(params, "atk", buffAtkVal);
}

void BuffHealthAtk::ApplyEffect() {
  if (ChangesCurrentHealth()) {
    carrier().ChangeCurrentAndMaxHealth(buffHealthVal);
  } else {
    carrier().ChangeMaxHealth(buffHealthVal);
  }
  carrier().ChangeAtk(buffAtkVal);
}

void BuffHealthAtk::EndEffect() {
  Status::EndEffect();
  // Both types end through the maximum, even the one that also raised the current health at the
  // start.
  carrier().ChangeMaxHealth(-buffHealthVal);
  carrier().ChangeAtk(-buffAtkVal);
}

void BuffHealthAtk::ParamToDict(StatusRecord& record) const {
  Status::ParamToDict(record);
  record.Write("buffHealthVal", buffHealthVal);
  record.Write("buffAtkVal", buffAtkVal);
}

bool BuffHealthAtk::DictToParam(const StatusRecord& record) {
  return Status::DictToParam(record) && record.Read("buffHealthVal", buffHealthVal) &&
         record.Read("buffAtkVal", buffAtkVal);
}

}  // namespace gemward
