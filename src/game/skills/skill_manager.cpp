/*
 * Starts card skills along two paths that meet in Announce and Run. On the client that runs the
 * turn, UseSkill prunes what has left play, checks the conditions, creates the skill and gathers
 * its targets. For the peer's move, Rebuild parses the JSON into a Skill::Setup that already
 * carries its targets, so this code neither asks for the conditions nor selects targets again.
 * Both paths create the skill before they announce it, so a use that cannot be built shows
 * nothing.
 */
#include "game/skills/skill_manager.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "game/board/pawn.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/skills/effects/skill.h"
#include "game/skills/target_text.h"

namespace gemward {
namespace {

// A skill-used move is the peer's word, so none of this trusts it. Each reader is false for a malformed
// value.

template <class E>
bool ReadEnum(JsonView json, E& value) {
  // A value that is no integer, or that EnumFromInt refuses, leaves the output as it was. Count is
  // refused even if it converts, since it only marks the end of the enum.
  const std::optional<E> read = json.AsInt() ? EnumFromInt<E>(json.Int()) : std::nullopt;
  value = read.value_or(value);
  return read && value != E::Count;
}

// What is no longer in play is left out.
bool ReadTargets(JsonView json, Skill::Nodes& targets) {
  // ReadTargetText has three outcomes: no value for malformed text, which rejects the whole list;
  // a null reference for a target that has gone, which is skipped; and a node.
  for (const JsonView text : json.Items()) {
    const std::optional<Ref<Node>> target = ReadTargetText(text.String());
    if (!target) return false;
    if (*target) targets.push_back(*target);
  }
  return !json || json.IsArray();
}

// The source must be a pawn of the side that uses the skill, so use.owner has to be set before
// this runs.
bool ReadSource(JsonView json, SkillUse& use) {
  if (!json) return true;
  const std::optional<Ref<Node>> source = ReadTargetText(json.String());
  use.source = source.value_or(nullptr);
  // Null has two causes here. Malformed text gave no value and fails the move, while a source that
  // has gone gave a null reference and passes.
  if (!use.source) return source.has_value();
  const Ref<Pawn> pawn = use.source->Get<Pawn>();
  return pawn && pawn->side() == use.owner;
}

bool ReadInsight(JsonView move, SkillUse& use, SkillData& data) {
  use.insightVal = move["insightVal"].Int();
  // Insight has the same bound as the parameters, so a raised number is at most 9999 + 9999 =
  // 19998 before SkillParameters clamps it.
  if (use.insightVal < -SkillParameters::kLargestNumber || use.insightVal > SkillParameters::kLargestNumber)
    return false;
  // Without an insight the positions mean nothing, since the parameters may have been replaced.
  if (!move.Has("insightVal")) return true;
  const SkillParameters parameters(data.actionInfo);
  data.insightIndicatorList = move["insightIndicator"].Ints();
  // Each position must name a numeric item. For the text "2,true", 0 passes and 1 fails; -1 turns
  // into a huge index, which counts as missing and fails too.
  return std::ranges::all_of(data.insightIndicatorList,
                             [&](int at) { return parameters.AsNumber(at).has_value(); });
}

std::optional<Skill::Setup> ReadMove(JsonView move) {
  // The skill's data come from the move's own fields. The card's definition is only checked to
  // exist, further down.
  const auto data = std::make_shared<SkillData>();
  data->actionInfo = move["ai"].String();
  data->effectName = move["vfx"].String();
  data->effectName2 = move["vfx2"].String();
  data->skillGroupName = move["skillGroup"].String();
  data->isSkillGroupMain = move["isSkillGroupMain"].Bool();
  data->side = SkillData::StringToSide(move["sustain_side"].String());
  data->target = SkillData::StringToTargetMethod(move["sustain_target"].String());

  // isMine is the sender's view and is flipped: the peer sends true for its own skill, which makes
  // it the enemy's here.
  Skill::Setup setup{
      .use = {.data = data, .cardId = move["cardId"].String(), .owner = SideOf(!move["isMine"].Bool())},
      .extraData = move["extraData"].json()};
  // The chain stops at the first failure, and its last two readers depend on what is set above:
  // ReadSource on the owner, ReadInsight on actionInfo.
  const bool isSound = ReadEnum(move["a"], data->action) && ReadEnum(move["sel"], data->selectMethod) &&
                       ReadEnum(move["triggerType"], data->triggerType) &&
                       CardDataManager::instance->GetCardDataById(setup.use.cardId) &&
                       ReadTargets(move["t"], setup.targets) &&
                       ReadTargets(move["chosen"], setup.use.targetList) &&
                       ReadSource(move["source"], setup.use) && ReadInsight(move, setup.use, *data);
  return isSound ? std::optional(std::move(setup)) : std::nullopt;
}

// Empty, with a warning, for a move that cannot be replayed.
std::shared_ptr<Skill> Rebuild(JsonView move) {
  // This text stands when ReadMove fails. CreateSkill receives the string to put its own reason
  // there.
  std::string fault = "it is malformed";
  std::optional<Skill::Setup> setup = ReadMove(move);
  std::shared_ptr<Skill> skill = setup ? Skill::CreateSkill(std::move(*setup), fault) : nullptr;
  if (!skill) LogWarning("[SkillMgr] The opponent's skill is ignored: {}", fault);
  return skill;
}

}  // namespace

REGISTER_TYPE(SkillManager);

void SkillManager::UseSkill(const SkillUse& given) {
  SkillUse use = given;
  if (!IsInPlay(use.source)) use.source = nullptr;
  // Select reads this list only for Choose. Left in place for another method, it would make
  // Announce take Stealth from nodes that the player did not choose.
  if (use.data->selectMethod != SkillData::SelectMethod::Choose) use.targetList.clear();
  std::erase_if(use.targetList, std::not_fn(IsInPlay));

  // A source that has gone and one that was never given look the same here, so with
  // checkContainSource set both fail.
  const bool hasLostSource = use.checkContainSource && !use.source;
  if (hasLostSource || !IsConditionFullfill(*use.data, IsMine(use.owner), use.source)) {
    LogDebug("[SkillMgr] {} skill's condition not met", IsMine(use.owner) ? "My" : "Enemy");
    return Skill::ConditionNotFulfill(use);
  }
  std::string fault;
  const std::shared_ptr<Skill> skill = Skill::CreateSkill({.use = use, .isActing = true}, fault);
  if (!skill) {
    LogWarning("[SkillMgr] {} of {} fails: {}", EnumName(use.data->action), use.cardId, fault);
    return Skill::ConditionNotFulfill(use);
  }
  Announce(use);
  // Gathering follows Announce, so the target conditions are tested after the chosen creatures
  // have been told to drop Stealth.
  skill->SetTargets(GatherTargets(use));
  Run(*skill);
}

// A failed use has nothing to rebuild and is valid as it stands. Otherwise the rebuilt skill is
// thrown away, and SkillUsedInEnemyTurn builds it again from the move.
bool SkillManager::IsValidMove(JsonView move) { return move["fail"].Bool() || Rebuild(move); }

void SkillManager::SkillUsedInEnemyTurn(JsonView move) {
  if (move["fail"].Bool()) return LogDebug("[SkillMgr] Skill's condition not met");
  const std::shared_ptr<Skill> skill = Rebuild(move);
  if (!skill) return;
  const SkillUse& use = skill->use();
  // Uses with the Trigger action are not recorded on the canvas, but are still announced and run.
  // The card id was already checked in ReadMove.
  if (use.data->action != SkillAction::Trigger) {
    BattleInfomationCanvas::instance->RecordSkillTrigger(
        use.owner, CardDataManager::instance->GetCardDataById(use.cardId), *use.data);
  }
  Announce(use);
  Run(*skill);
}

void SkillManager::Announce(const SkillUse& use) {
  if (const Ref<Pawn> source = use.source ? use.source->Get<Pawn>() : nullptr)
    source->PlaySkillTriggerEffect(use.data->triggerType, use.data->skillGroupName,
                                   use.data->isSkillGroupMain);
  // Only chosen targets are handled, not those gathered by other select methods. A chosen hand
  // card has no Creature and is passed over.
  for (const Ref<Node>& chosen : use.targetList) {
    if (const Ref<Creature> creature = chosen->Get<Creature>())
      creature->RemoveStatusByType(StatusType::Stealth, /*removeSustain=*/false, /*endEffect=*/true);
  }
}

void SkillManager::Run(Skill& skill) {
  // The action is noted before the routine starts, so an effect that asks actionsSeen() already
  // finds its own action there.
  actionsSeen_.insert(skill.use().data->action);
  StartRoutine(skill.DoAction());
}

}  // namespace gemward
