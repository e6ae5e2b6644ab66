#include "game/ai/bot/champ_skill_actions.h"

#include <algorithm>
#include <typeindex>

#include "engine/assets/binder.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/match/match_hold.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_manager.h"

namespace gemward::bot {
namespace {

// The blow that the Commander's skill deals, against which a pawn counts as fragile.
constexpr int kFragileHealth = 2;

// Whether the skill is of the class that content names, itself and not a kind of it.
bool IsExactly(const ChampSkill& skill, std::string_view className) {
  const std::shared_ptr<Bindable> probe = CreateByName(className);
  if (!probe) return false;
  const Bindable& made = *probe;
  return std::type_index(typeid(made)) == std::type_index(typeid(skill));
}

}  // namespace

REGISTER_TYPE(UseDefaultHeroSkillAction);
REGISTER_TYPE(UseCommanderSkillAction);

ChampSkill* UseChampSkillAction::botChampSkill() const {
  const ChampSkillManager* manager = ChampSkillManager::instance.get();
  return manager ? &manager->skill(Side::Enemy) : nullptr;
}

bool UseChampSkillAction::CanDoAction() {
  const ChampSkill* skill = botChampSkill();
  return !isTriedThisTurn_ && skill && !skill->usedThisTurn &&
         profile->GetBotUsableManaCount() >= skill->GetSkillCost();
}

// A skill that finds nothing to do queues nothing, and the manager may turn a use down; either way the action
// ends, and is not tried again this turn.
bool UseChampSkillAction::MakeMove() {
  ChampSkill* skill = botChampSkill();
  if (!skill) return false;
  isTriedThisTurn_ = true;
  StartUse(*skill);
  return !ActionManager::instance->isQueueEmpty() || MatchHold::AnyHeld();
}

void UseDefaultHeroSkillAction::StartUse(ChampSkill& skill) { skill.GetTargets(); }

void UseCommanderSkillAction::Describe(Binder& binder) {
  UseChampSkillAction::Describe(binder);
  OPTIONAL_FIELDS(cooldown);
}

void UseCommanderSkillAction::OnTurnStart() {
  UseChampSkillAction::OnTurnStart();
  if (_currCooldown > 0) --_currCooldown;
}

bool UseCommanderSkillAction::CanDoAction() {
  _selectedTarget = nullptr;
  if (!UseChampSkillAction::CanDoAction() || !IsExactly(*botChampSkill(), "CommanderSkill") ||
      _currCooldown > 0)
    return false;
  _selectedTarget = ChooseTarget();
  return static_cast<bool>(_selectedTarget);
}

Ref<Creature> UseCommanderSkillAction::ChooseTarget() const {
  const Ref<Creature> champion = profile->GetPlayerChamp();
  if (profile->GetPlayerChampHp() < kFragileHealth) return champion;
  BotPlayProfile::Pawns pawns = profile->GetPlayerPawns();
  std::erase_if(pawns, [](const Ref<Pawn>& pawn) { return pawn->GetHasStealth(); });
  if (pawns.empty()) return champion;

  const auto health = [](const Ref<Pawn>& pawn) { return pawn->GetHp(); };
  const auto attack = [](const Ref<Pawn>& pawn) { return pawn->GetBoundedAtk(); };
  // max_element and min_element give the earliest of equals.
  const int lowestHealth = health(*std::ranges::min_element(pawns, {}, health));
  if (lowestHealth <= kFragileHealth) {
    std::erase_if(pawns, [&](const Ref<Pawn>& pawn) { return health(pawn) != lowestHealth; });
    return *std::ranges::max_element(pawns, std::less{}, attack);
  }
  const int highestAttack = attack(*std::ranges::max_element(pawns, {}, attack));
  std::erase_if(pawns, [&](const Ref<Pawn>& pawn) { return attack(pawn) != highestAttack; });
  return *std::ranges::min_element(pawns, {}, health);
}

void UseCommanderSkillAction::StartUse(ChampSkill& skill) {
  _currCooldown = cooldown;
  if (!_selectedTarget) return skill.GetTargets();
  ActionManager::instance->OnActionUseChampSkill(&skill, {.objects = {_selectedTarget->node()}});
}

}  // namespace gemward::bot
