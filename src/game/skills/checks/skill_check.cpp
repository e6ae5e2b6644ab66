/*
 * Goes over a card's skills without a match and collects one sentence for each problem. FindFaults
 * first counts skills across the whole card, then builds a short-lived SkillCheck per skill, which
 * sends an evolve down its own path and any other skill through the trigger, selection, parameter,
 * condition and category checks. Each of these reports through Require into that object's own
 * list, so one skill can yield several sentences. CheckSkill stops at once when the action has no
 * EffectRules, and that is why the methods it calls may dereference rules_.
 */
#include "game/skills/checks/skill_check.h"

#include <fmt/format.h>
#include "engine/core/enum_names.h"
#include "game/skills/effects/effect_rules.h"
#include "game/skills/skill_trigger.h"
#include "game/skills/statuses/status.h"

namespace gemward {
namespace {

using Method = SkillData::SelectMethod;
using Parameter = EffectRules::Parameter;
using Pick = EffectRules::Pick;
using Target = SkillData::Target;
using Targets = EffectRules::Targets;
using enum TriggerType;

template <class T>
bool IsOneOf(T value, std::initializer_list<T> values) {
  return std::ranges::find(values, value) != values.end();
}

// None is not in this list, so CanFire excludes it separately, and CheckTrigger accepts it for a
// spell but not for a minion.
bool IsNeverRaised(TriggerType type) {
  return IsOneOf(type,
                 {WheneverAtk_Hero, WheneverAtk_Minions, AfterAtk_Hero, TakingDmg_TargetAnotherMinion,
                  TakingDmg_TargetAnotherFriendlyMinion, DealingDmg, Death_AnotherMinion, StartTurn_YourTurn,
                  StartTurn_EachTurn, StartTurn_NextTurn, WheneverAtk, Death_AnotherEnemyMinion, Count});
}

// These hand their skill the pawn or champion that caused them, as its choice.
bool NamesItsCause(TriggerType type) {
  return IsOneOf(type, {CardPlay_TargetAnotherMinion, Summon_AfterYouSummon, TakingDmg_FriendlyMinion,
                        TakingDmg_YourHero, CardPlay_AfterYouPlayAnyCardType});
}

bool IsEvolve(const SkillDataPtr& skill) {
  return IsOneOf(skill->action, {SkillAction::Evolve, SkillAction::EvolveSpecial});
}

bool IsActive(const SkillDataPtr& skill) { return IsOneOf(skill->triggerType, {Active, SpecialActive}); }

// Both actions count as one kind: a card with one SustainBuffAll and one SustainSkillBuffAll has
// two auras of that kind, while a card aura beside either of them is counted apart.
bool IsCreatureAura(const SkillDataPtr& skill) {
  return IsOneOf(skill->action, {SkillAction::SustainBuffAll, SkillAction::SustainSkillBuffAll});
}

bool IsCardAura(const SkillDataPtr& skill) { return skill->action == SkillAction::SustainCardBuffAll; }

bool IsCast(const SkillDataPtr& skill) {
  return !IsOneOf(skill->triggerType, {ShieldTrigger, DeckDiscard_ThatCard});
}

// The target has to be at least as narrow as what is needed. Anyone passes for Creatures but fails
// for Pawns and for Champions, while HeroOnly passes for Creatures and Champions alike.
bool Fits(Target target, Targets needed) {
  const bool isPawns = IsOneOf(target, {Target::MinionOnly, Target::AllMinionExceptSelfMinion});
  switch (needed) {
    case Targets::Creatures:
      return isPawns || IsOneOf(target, {Target::HeroOnly, Target::Anyone, Target::AnyoneExceptSelfMinion});
    case Targets::Pawns: return isPawns;
    case Targets::Champions: return target == Target::HeroOnly;
    case Targets::Cards: return target == Target::Card;
    default: return false;
  }
}

}  // namespace

bool SkillCheck::CanFire(TriggerType type) { return type != None && !IsNeverRaised(type); }

std::vector<std::string> SkillCheck::FindFaults(const CardData& card, const CardFinder& findCard) {
  const auto count = [&card](auto test) { return std::ranges::count_if(card.skillList, test); };
  std::vector<std::string> faults;
  if (count(IsActive) > 1) faults.emplace_back("it has more than one active skill");
  if (count(IsCreatureAura) > 1 || count(IsCardAura) > 1) faults.emplace_back("it has two auras of one kind");
  if (card.cardType == CardData::Type::Magic && count(IsCast) == 0)
    faults.emplace_back("casting it does nothing");

  // The index in the text counts from zero, so a fault of the card's second skill starts with
  // "skill 1". The three faults above concern the card as a whole and carry no index.
  for (size_t i = 0; i < card.skillList.size(); ++i) {
    SkillCheck check(card, *card.skillList[i], findCard);
    IsEvolve(card.skillList[i]) ? check.CheckEvolve() : check.CheckSkill();
    // Runs on top of CheckSkill, even when that stopped early for want of rules, so CheckAura must
    // not read rules_.
    if (IsCreatureAura(card.skillList[i]) || IsCardAura(card.skillList[i])) check.CheckAura();
    for (const std::string& fault : check.faults_)
      faults.push_back(fmt::format("skill {} ({}): {}", i, EnumName(check.skill_.action), fault));
  }
  return faults;
}

// The card, the skill and the finder are held by reference and have to outlive the object;
// FindFaults keeps it for one turn of its loop.
SkillCheck::SkillCheck(const CardData& card, const SkillData& skill, const CardFinder& findCard)
    : card_(card), skill_(skill), findCard_(findCard), rules_(EffectRules::Of(skill.action)) {}

// Records and carries on. Callers write "return Require(...)" where the checks that follow would
// make no sense after the fault. The complaint is copied into a string, so a temporary from
// fmt::format may be passed.
void SkillCheck::Require(bool holds, std::string_view complaint) {
  if (!holds) faults_.emplace_back(complaint);
}

// Depends on card type and trigger together: the same action can pass on a minion under
// CardPlay_ThatMinion and be refused under DeathEcho.
bool SkillCheck::HasSourcePawn() const {
  return card_.cardType == CardData::Type::Minion &&
         !IsOneOf(skill_.triggerType, {DeathEcho, ShieldTrigger, DeckDiscard_ThatCard});
}

void SkillCheck::CheckSkill() {
  if (!rules_) return Require(false, "the action has no effect");
  CheckTrigger();
  CheckSelection();
  CheckParameters();
  CheckConditions();
  CheckCategories();
  Require(!rules_->needsSourcePawn || HasSourcePawn(), "the action needs a source pawn, and there is none");
  Require(skill_.action != SkillAction::ManaCharger ||
              (card_.cardType == CardData::Type::Magic && skill_.triggerType != ShieldTrigger &&
               skill_.triggerType != DeckDiscard_ThatCard),
          "only a spell that is being cast can become mana");
}

// Bypasses CheckTrigger, where a minion's skill without a trigger is a fault; here the trigger has
// to be None. It also runs without a look at rules_, which may be null at this point.
void SkillCheck::CheckEvolve() {
  Require(card_.cardType == CardData::Type::Minion && skill_.triggerType == None,
          "an evolve belongs on a minion, without a trigger");
  Require(skill_.selectMethod == Method::Choose && skill_.side == SkillData::Side::My &&
              skill_.target == Target::MinionOnly && skill_.targetCount > 0,
          "an evolve chooses targetCount of its side's minions");
  Require(!skill_.hasNoTargetCondition, "an evolve without a target condition can never be played");
  CheckConditions();
}

void SkillCheck::CheckTrigger() {
  const TriggerType type = skill_.triggerType;
  Require(!IsNeverRaised(type), "its trigger never fires");
  if (card_.cardType == CardData::Type::Magic)
    Require(IsOneOf(type, {None, CardPlay_ThatMinion, ShieldTrigger, DeckDiscard_ThatCard}),
            "a spell cannot wait for that trigger");
  else
    Require(type != None, "a minion's skill without a trigger never fires");
  Require(type != SpecialActive || std::ranges::any_of(card_.skillList, IsEvolve),
          "only an evolved minion can use a special active skill");
  Require(skill_.notBySkillTriggerCategory || type == Summon_AfterYouSummon,
          "only Summon_AfterYouSummon reads trigger categories");
  Require(!card_.collectable || IsOneOf(skill_.triggerOwner, {TriggerOwner::None, TriggerOwner::All}),
          "triggerOwner is seen from whichever client acts, so it works for only one side");
  // Compares addresses, not contents: skill_ refers to an element of this very list, so of two
  // shield triggers the first finds itself and the second gets the fault. The search cannot come
  // back empty for the same reason.
  const auto firstOfType = std::ranges::find(card_.skillList, type, &SkillData::triggerType);
  Require(type != ShieldTrigger || firstOfType->get() == &skill_, "only a card's first shield trigger fires");
}

// Methods that settle the target by themselves return from the switch. Leftmost, Rightmost, Random
// and those under default go on to the tests of side and target kind at the end.
void SkillCheck::CheckSelection() {
  const Method method = skill_.selectMethod;
  const Targets needed = rules_->targets;
  if (needed == Targets::None)
    return Require(method == Method::None || method == Method::Self, "the action takes no targets");
  switch (method) {
    case Method::None: return Require(false, "the action needs targets");
    case Method::Choose: return CheckChoice();
    // Under a shield trigger there is no source pawn, and Self stands for the card. Under other
    // triggers it needs a source pawn just as the adjacent methods do, hence the fall through.
    case Method::Self:
      if (skill_.triggerType == ShieldTrigger)
        return Require(needed == Targets::Cards, "a shield trigger's own target is its card");
      [[fallthrough]];
    case Method::AdjacentPawn:
    case Method::AdjacentLeftPawn:
    case Method::AdjacentRightPawn:
    case Method::AdjacentLeftOrRightPawn:
      // Asks whether the action works on pawns at all. The skill's own target is not consulted,
      // because these methods can only yield pawns.
      return Require(HasSourcePawn() && Fits(Target::MinionOnly, needed),
                     "its select method needs a source pawn, and an action on pawns");
    case Method::Leftmost:
    case Method::Rightmost:
      Require(IsOneOf(skill_.target, {Target::MinionOnly, Target::Card}), "only rows and hands have ends");
      break;
    case Method::Random:
      Require(!IsOneOf(rules_->pick, {Pick::All, Pick::First}),
              "the action ignores the select method Random");
      Require(rules_->pick != Pick::Several || skill_.targetCount > 0,
              "it draws targetCount pawns, which is none");
      break;
    default: break;
  }
  Require(skill_.side != SkillData::Side::None, "it names no side");
  Require(Fits(skill_.target, needed), "the action cannot use that kind of target");
}

void SkillCheck::CheckChoice() {
  // The cause takes the place of a choice, so side, target and targetCount are left unread. Under
  // TakingDmg_YourHero the cause is tested as HeroOnly: an action on Creatures passes, one on
  // Pawns does not.
  if (NamesItsCause(skill_.triggerType)) {
    const Target cause = skill_.triggerType == TakingDmg_YourHero ? Target::HeroOnly : Target::MinionOnly;
    return Require(Fits(cause, rules_->targets), "the action cannot use what fires its trigger");
  }
  const bool isPlay = IsOneOf(skill_.triggerType, {None, CardPlay_ThatMinion});
  Require(isPlay || IsOneOf(skill_.triggerType, {Active, SpecialActive}),
          "nobody is asked to choose at that trigger");
  // Looks at the whole card: one evolve among its skills rules out a choice on play for the
  // others.
  Require(!isPlay || std::ranges::none_of(card_.skillList, IsEvolve),
          "playing an evolve card chooses only what evolves");
  Require(skill_.targetCount > 0, "it chooses targetCount targets, which is none");
  Require(skill_.side != SkillData::Side::None, "it names no side");
  Require(skill_.target != Target::Card, "hand cards cannot be chosen");
  Require(Fits(skill_.target, rules_->targets), "the action cannot use that kind of target");
}

void SkillCheck::CheckParameters() {
  const SkillParameters given(skill_.actionInfo);
  // The remaining tests read the parameters by position, so they run only once the rules have
  // accepted them.
  const std::string fault = rules_->FindFault(given, findCard_);
  if (!fault.empty()) return Require(false, fault);
  if (!rules_->isFirstRepeated && given.size() > rules_->parameters.size())
    return Require(false, fmt::format("it takes only {} parameters", rules_->parameters.size()));

  // A number of zero or more can grow anywhere. A negative one can grow only where the rules list
  // a plain Number, so a Stat of -1, which stands for "unchanged", is refused. A position without
  // a number fails before it is dereferenced.
  for (const int position : skill_.insightIndicatorList) {
    const std::optional<int> number = given.AsNumber(position);
    const bool canGrow =
        number && (*number >= 0 || rules_->ParameterAt(position, given.size()) == Parameter::Number);
    Require(rules_->takesInsight && canGrow, fmt::format("insight cannot raise parameter {}", position));
  }
  // In a hand, new numbers count only when all three are given.
  const std::vector<Parameter> kOverrides = {Parameter::Amount, Parameter::Stat, Parameter::Stat,
                                             Parameter::Stat};
  if (rules_->parameters == kOverrides) {
    // Position 0 is the amount, so the three stats start at 1. Stats of 2, 3 and 1 give 0 and
    // pass, three times -1 gives 3 and passes, but 2, -1 and -1 give 2 and are a fault.
    const int unchanged = (given.Number(1) == -1) + (given.Number(2) == -1) + (given.Number(3) == -1);
    Require(unchanged == 0 || unchanged == 3, "attack, health and cost must all be given, or all be -1");
  }
}

void SkillCheck::CheckAura() {
  Require(IsOneOf(skill_.triggerType, {CardPlay_ThatMinion, Summon_ThatMinion}),
          "an aura must start as its pawn arrives");
  Require(skill_.action != SkillAction::SustainCardBuffAll || skill_.side == SkillData::Side::My,
          "a hand aura reaches later cards only on its own side");
  if (skill_.action != SkillAction::SustainSkillBuffAll || skill_.target != Target::AllMinionExceptSelfMinion)
    return;
  // The whole actionInfo is taken as the keyword's name. A name that creates no status draws no
  // complaint here; one that does has to offer a copy of itself.
  const StatusPtr status = Status::CreateNewStatus(Status::NameToStatus(skill_.actionInfo));
  Require(!status || status->GetACopy(), "that keyword cannot reach the pawns that arrive later");
}

}  // namespace gemward
