#pragma once

#include "game/skills/statuses/status.h"

namespace gemward {

// Keeps a pawn from attacking until its next chance has passed. Seals add up, and enough of them banish it.
class LightSeal : public Status {
 public:
  static constexpr int kStacksToBanish = 3;

  LightSeal() : Status(StatusType::LightSeal) {}

  int stackCounter() const { return value; }

  void ApplyEffect() override;
  bool isStackable() const override { return true; }
  void UpdateEffect(const Status& newStatus) override;
  bool IsStackFull() const override { return stackCounter() >= kStacksToBanish; }
  void StackFullfill() override;

 private:
  int GetLifeTime() const;
};

}  // namespace gemward
