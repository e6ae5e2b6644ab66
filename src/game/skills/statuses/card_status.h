#pragma once

#include <memory>
#include <optional>

#include "game/skills/statuses/lasting_effect.h"

namespace gemward {

class CardStatus;
using CardStatusPtr = std::shared_ptr<CardStatus>;

// A lasting change of a hand card's health, attack and cost. It never runs out by time.
class CardStatus : public LastingEffect {
 public:
  enum class CardStatusType { None = -1, BuffValue, Count };

  // Set up from "hp", "atk" and "mana".
  static CardStatusPtr Create(int sourceId, Ref<Node> source, const StatusParams& params);
  // No value for a malformed record; an empty pointer for a sound one of a type that no rule gives.
  static std::optional<CardStatusPtr> FromRecord(std::string_view text);

  // A fresh one with the same three values, as an aura hands out.
  CardStatusPtr GetACopy() const;
  void SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params = {}) override;
  void ApplyEffect() override { ChangeCard(1); }
  void EndEffect() override { ChangeCard(-1); }

  int buffHealthVal = 0;
  int buffAtkVal = 0;
  int buffManaVal = 0;

 private:
  void ParamToDict(StatusRecord& record) const override;
  bool DictToParam(const StatusRecord& record) override;
  void ChangeCard(int sign) const;
};

}  // namespace gemward
