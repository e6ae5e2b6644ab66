/*
 * Keeps the origin and lifetime of an effect and turns them into text and back. ToRecord relies on
 * the ParamToDict overrides to add their own values, and DictToParam must read the same keys.
 */
#include "game/skills/statuses/lasting_effect.h"

#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/skills/statuses/status_record.h"

namespace gemward {

void LastingEffect::SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params) {
  sourceId = newSourceId;
  source = std::move(newSource);
  // The base leaves params alone, the lifetime included; overrides read the keys they know.
  isEffectOverTime = false;
}

std::string LastingEffect::ToRecord() const {
  StatusRecord record;
  ParamToDict(record);
  return record.ToString();
}

void LastingEffect::ParamToDict(StatusRecord& record) const {
  // Only a source that is a pawn is written. Without the key, DictToParam leaves the source
  // untouched.
  if (const Ref<Pawn> pawn = source ? source->Get<Pawn>() : nullptr)
    record.Write("source", pawn->pawnUniqueId());
  record.Write("sourceId", sourceId);
  record.Write("isEffectOverTime", isEffectOverTime);
  record.Write("lifetime", lifetime);
}

bool LastingEffect::DictToParam(const StatusRecord& record) {
  if (record.Find("source")) {
    int pawnId = 0;
    if (!record.Read("source", pawnId)) return false;
    source = Board::instance->GetPawnObjByUniqueId(pawnId);
  }
  return record.Read("sourceId", sourceId) && record.Read("isEffectOverTime", isEffectOverTime) &&
         record.Read("lifetime", lifetime);
}

void LastingEffect::ReadParam(const StatusParams& params, std::string_view key, int& value) {
  // A missing key keeps the present value rather than resetting it to 0.
  if (const auto found = params.find(key); found != params.end()) value = found->second;
}

}  // namespace gemward
