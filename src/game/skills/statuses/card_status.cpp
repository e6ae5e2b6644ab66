/*
 * Changes a hand card's health, attack and cost together, and reverses that by applying the same
 * three values with the opposite sign. An instance is set up either from a skill's parameters or
 * from a text record, whose type is checked before its values are read.
 */
#include "game/skills/statuses/card_status.h"

#include "base/log.h"
#include "engine/core/enum_names.h"
#include "game/cards/card.h"
#include "game/skills/statuses/status_record.h"

namespace gemward {

CardStatusPtr CardStatus::Create(int sourceId, Ref<Node> source, const StatusParams& params) {
  auto status = std::make_shared<CardStatus>();
  status->SetupParam(sourceId, std::move(source), params);
  return status;
}

std::optional<CardStatusPtr> CardStatus::FromRecord(std::string_view text) {
  const auto record = StatusRecord::Parse(text);
  const auto type = EnumFromName<CardStatusType>(record ? record->Find("cardStatusType").value_or("") : "");
  // A known type other than BuffValue gives an empty pointer without a look at its values. An
  // unknown name goes on to the malformed exit below.
  if (type && type != CardStatusType::BuffValue) {
    LogWarning("Can not create card status: {}", EnumName(*type));
    return CardStatusPtr();
  }
  // The new status is returned only when every value was read; a partly filled one is discarded.
  if (auto status = std::make_shared<CardStatus>(); type && status->DictToParam(*record)) return status;
  LogWarning("[CardStatus] Malformed record: {}", text);
  return std::nullopt;
}

CardStatusPtr CardStatus::GetACopy() const {
  // The copy has source id 0, no source and no target, so a target must be set before it is
  // applied.
  return Create(0, nullptr, {{"hp", buffHealthVal}, {"atk", buffAtkVal}, {"mana", buffManaVal}});
}

void CardStatus::SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params) {
  LastingEffect::SetupParam(newSourceId, std::move(newSource), params);
  ReadParam(params, "hp", buffHealthVal);
  ReadParam(params, "atk", buffAtkVal);
  ReadParam(params, "mana", buffManaVal);
}

void CardStatus::ParamToDict(StatusRecord& record) const {
  record.WriteText("cardStatusType", EnumName(CardStatusType::BuffValue));
  LastingEffect::ParamToDict(record);
  record.Write("buffHealthVal", buffHealthVal);
  record.Write("buffAtkVal", buffAtkVal);
  record.Write("buffManaVal", buffManaVal);
}

bool CardStatus::DictToParam(const StatusRecord& record) {
  return LastingEffect::DictToParam(record) && record.Read("buffHealthVal", buffHealthVal) &&
         record.Read("buffAtkVal", buffAtkVal) && record.Read("buffManaVal", buffManaVal);
}

void CardStatus::ChangeCard(int sign) const {
  // The target must be a node with a Card by now. With a buffManaVal of -1, applying changes the
  // cost by -1 and ending by +1.
  Card& card = *target->Get<Card>();
  card.ChangeHealth(sign * buffHealthVal);
  card.ChangeAtk(sign * buffAtkVal);
  card.ChangeMana(sign * buffManaVal);
}

}  // namespace gemward
