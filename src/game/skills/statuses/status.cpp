/*
 * Keeps one table row of traits for each supported type, and nearly everything here is a lookup in
 * it. The factories take the type from a row, choose the class that carries it and hand back a
 * status holding the row's default value. That value is then overlaid from one of two sources:
 * skill parameters through SetupParam, or a snapshot record through DictToParam. Both use the
 * row's value key, so what ParamToDict writes, DictToParam can read back. Ends of turns count the
 * lifetime down until the status is marked as over.
 */
#include "game/skills/statuses/status.h"

#include "base/log.h"
#include "engine/core/enum_names.h"
#include "engine/motion/particle_system.h"
#include "game/board/pawn.h"
#include "game/skills/statuses/buff_health_atk.h"
#include "game/skills/statuses/light_seal.h"
#include "game/skills/statuses/status_record.h"

namespace gemward {
namespace {

// ForGood leaves lifetime as the base class set it up, ThisTurn forces it to 1, and AsGiven takes
// it from the skill's "lifetime" parameter.
enum class Lasts { ForGood, ThisTurn, AsGiven };

// All that tells one type of status from another, apart from the rules that ask for it. The fields keep the
// order that the table below reads best in; it is one small constant.
struct Kind {  // NOLINT(clang-analyzer-optin.performance.Padding)
  // The lookup key. CreateNewStatus also switches on it, so a row has to carry its own type.
  StatusType type;
  std::string_view keyword;
  Lasts lasts = Lasts::ForGood;
  // Names the number both in skill parameters and in snapshot records. Renaming one therefore
  // affects card data and stored records alike. Rows without a key have their value neither read
  // nor written.
  std::string_view valueKey;
  int defaultValue = 0;
  bool isAnnounced = false;
  bool canBeCopied = true;
};

// Lookups return the first match, so types and non-empty keywords must be unique. A keyword may
// differ from its enumerator: Charge is "Dash" in card data but goes into records under its
// enumerator name.
constexpr Kind kKinds[] = {
    {.type = StatusType::BuffHealthAtk, .lasts = Lasts::AsGiven},
    {.type = StatusType::BuffMaxHealthAtk, .lasts = Lasts::AsGiven},
    {.type = StatusType::BlockBuff, .keyword = "Blocker", .valueKey = "blockerValue", .defaultValue = 1},
    {.type = StatusType::Assassin, .keyword = "Assassin", .isAnnounced = true},
    {.type = StatusType::LightSeal, .keyword = "LightSeal", .valueKey = "stackCounter", .canBeCopied = false},
    {.type = StatusType::CannotAttack,
     .keyword = "CannotAttack",
     .lasts = Lasts::AsGiven,
     .canBeCopied = false},
    {.type = StatusType::AttackIgnoreBlocker, .keyword = "IgnoreBlocker", .isAnnounced = true},
    {.type = StatusType::SummonSickness, .lasts = Lasts::ThisTurn},
    {.type = StatusType::Rush, .lasts = Lasts::ThisTurn},
    {.type = StatusType::Charge, .keyword = "Dash", .lasts = Lasts::ThisTurn, .isAnnounced = true},
    {.type = StatusType::Range},
    {.type = StatusType::Breaker,
     .keyword = "Breaker",
     .valueKey = "breakerValue",
     .defaultValue = 2,
     .isAnnounced = true},
    {.type = StatusType::CannotAttackChampion, .keyword = "CannotAttackChampion", .canBeCopied = false},
    {.type = StatusType::DamageAdjacent, .keyword = "DamageAdjacent", .isAnnounced = true},
    {.type = StatusType::Gut,
     .keyword = "Gut",
     .valueKey = "gutValue",
     .defaultValue = 1,
     .isAnnounced = true},
    {.type = StatusType::Elusive, .keyword = "Elusive", .isAnnounced = true},
    {.type = StatusType::Stealth, .keyword = "Stealth", .lasts = Lasts::AsGiven},
};
// Stands in for types without a row, so callers of KindOf get plain defaults instead of having to
// test for a miss.
constexpr Kind kNoKind{.type = StatusType::None};

const Kind& KindOf(StatusType type) {
  const auto found = std::ranges::find(kKinds, type, &Kind::type);
  return found == std::end(kKinds) ? kNoKind : *found;
}

}  // namespace

StatusPtr Status::CreateNewStatus(StatusType type) {
  // Switches on the row's type, not the argument: a type without a row arrives here as None and
  // gets the warning, while a genuine None gives an empty pointer quietly.
  switch (KindOf(type).type) {
    case StatusType::None:
      if (type != StatusType::None) LogWarning("Can not create status: {}", EnumName(type));
      return nullptr;
    case StatusType::BuffHealthAtk:
    // One class serves both buffs, so it has to be told which of them it is.
    case StatusType::BuffMaxHealthAtk: return std::make_shared<BuffHealthAtk>(type);
    case StatusType::LightSeal: return std::make_shared<LightSeal>();
    default: return std::make_shared<Status>(type);
  }
}

StatusPtr Status::Create(StatusType type, int sourceId, Ref<Node> source, const StatusParams& params) {
  StatusPtr status = CreateNewStatus(type);
  if (status) status->SetupParam(sourceId, std::move(source), params);
  return status;
}

std::optional<StatusPtr> Status::FromRecord(std::string_view text) {
  const auto record = StatusRecord::Parse(text);
  if (const auto type = EnumFromName<StatusType>(record ? record->Find("statusType").value_or("") : "")) {
    StatusPtr status = CreateNewStatus(*type);
    // The null test comes first: a known type without a row has nothing to fill and is returned as
    // an empty pointer inside a filled optional.
    if (!status || status->DictToParam(*record)) return status;
  }
  LogWarning("[Status] Malformed record: {}", text);
  return std::nullopt;
}

std::string Status::StatusToName(StatusType type) {
  const std::string_view name = KindOf(type).keyword;
  if (name.empty()) LogWarning("StatusType not found");
  return std::string(name);
}

StatusType Status::NameToStatus(std::string_view name) {
  const auto found = std::ranges::find(kKinds, name, &Kind::keyword);
  // Several rows have an empty keyword, so without the first test an empty name would match
  // BuffHealthAtk, the first of them.
  if (!name.empty() && found != std::end(kKinds)) return found->type;
  LogWarning("Name not found");
  return StatusType::None;
}

// Looks the row up by the parameter because value is declared before type_ and so is initialised
// while type_ is still unset.
Status::Status(StatusType type) : value(KindOf(type).defaultValue), type_(type) {}

bool Status::isAnnounced() const { return KindOf(type_).isAnnounced; }

// The copy starts from the row's default, not from this status's current numbers: a Breaker whose
// value is down to 1 hands out one with 2.
StatusPtr Status::GetACopy() const { return KindOf(type_).canBeCopied ? CreateNewStatus(type_) : nullptr; }

void Status::SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params) {
  // The base goes first so that the lifetime chosen below has the last word.
  LastingEffect::SetupParam(newSourceId, std::move(newSource), params);
  const Kind& kind = KindOf(type_);
  if (!kind.valueKey.empty()) ReadParam(params, kind.valueKey, value);
  if (kind.lasts == Lasts::ThisTurn) lifetime = 1;
  if (kind.lasts == Lasts::AsGiven) ReadParam(params, "lifetime", lifetime);
}

void Status::ApplyEffect() {
  // Other plain types act by merely being listed; Charge alone has something to do on arrival.
  if (type_ != StatusType::Charge) return;
  if (const Ref<Pawn> pawn = target->Get<Pawn>()) pawn->RemoveSummonSickness();
}

void Status::EndEffect() {
  if (!vfxObject) return;
  const Ref<ParticleSystem> particles = vfxObject->Get<ParticleSystem>();
  if (!particles) return vfxObject->Destroy();
  // What has been emitted plays out.
  particles->Stop();
  // The delay is the longest a particle may live, so the object outlasts the last one emitted.
  vfxObject->Destroy(particles->lifetime.most);
}

void Status::OnPrepareTurnEnd() {
  // With lifetime 2 the first call leaves 1, and the second reaches 0 and sets the flag. A
  // lifetime of 0 or less is not counted, so such a status does not run out here.
  if (!isEffectOverTime && lifetime > 0) isEffectOverTime = --lifetime == 0;
}

void Status::ParamToDict(StatusRecord& record) const {
  record.WriteText("statusType", EnumName(type_));
  LastingEffect::ParamToDict(record);
  if (const std::string_view key = KindOf(type_).valueKey; !key.empty()) record.Write(key, value);
}

bool Status::DictToParam(const StatusRecord& record) {
  const std::string_view key = KindOf(type_).valueKey;
  // A type with a value key needs that entry in the record; if it is missing or not a number, the
  // whole record is refused.
  return LastingEffect::DictToParam(record) && (key.empty() || record.Read(key, value));
}

// Needs a target that is set and has a Creature, as neither is checked.
Creature& Status::carrier() const { return *target->Get<Creature>(); }

}  // namespace gemward
