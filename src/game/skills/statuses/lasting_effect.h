#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/ref.h"

namespace gemward {

class Node;
class StatusRecord;

// What a skill says of the status it makes: "hp", "atk", "mana", "lifetime", "blockerValue", "breakerValue",
// "gutValue" or "stackCounter". A key that is left out keeps its default.
using StatusParams = std::map<std::string, int, std::less<>>;

// What the statuses of creatures and those of cards have in common: an origin, a lifetime and a text form.
class LastingEffect {
 public:
  static constexpr int kEndless = -1;

  virtual ~LastingEffect() = default;

  virtual void SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params = {});
  virtual void ApplyEffect() {}
  virtual void EndEffect() {}

  // Such as "statusType=Gut;sourceId=12;isEffectOverTime=False;lifetime=-1;gutValue=1".
  std::string ToRecord() const;

  Ref<Node> source;  // the pawn whose aura gave it
  int sourceId = 0;  // shared by all that one use of a skill made
  Ref<Node> target;  // the creature or card that carries it
  bool isEffectOverTime = false;
  int lifetime = kEndless;  // in turn ends

 protected:
  // An override writes its type before calling this, and its own values after.
  virtual void ParamToDict(StatusRecord& record) const;
  // False when a value is missing or malformed.
  virtual bool DictToParam(const StatusRecord& record);

  static void ReadParam(const StatusParams& params, std::string_view key, int& value);
};

}  // namespace gemward
