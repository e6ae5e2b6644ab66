#pragma once

#include "game/skills/statuses/status.h"

namespace gemward {

// A change of attack and health. As BuffMaxHealthAtk it raises the maximum health without the current one.
class BuffHealthAtk : public Status {
 public:
  using Status::Status;

  StatusPtr GetACopy() const override;
  void SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params = {}) override;
  void ApplyEffect() override;
  void EndEffect() override;

  bool IsBuff() const { return buffHealthVal > 0 || buffAtkVal > 0; }
  bool IsDebuff() const { return !IsBuff() && (buffHealthVal < 0 || buffAtkVal < 0); }
  bool ChangesCurrentHealth() const { return statusType() == StatusType::BuffHealthAtk; }

  int buffHealthVal = 0;
  int buffAtkVal = 0;

 private:
  void ParamToDict(StatusRecord& record) const override;
  bool DictToParam(const StatusRecord& record) override;
};

}  // namespace gemward
