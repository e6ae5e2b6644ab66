/*
 * Decides which waiting skills answer a moment and hands them to the ActionManager; nothing here
 * runs a skill itself. LastingSkillsOf picks what a pawn registers. When a moment comes,
 * ActivateTrigger weighs its cause against the skill's pawn, while ActivateDeathTrigger compares
 * only sides. Neither checks that the moment is of the skill's type, so the caller has to pick the
 * triggers that match.
 */
#include "game/skills/skill_trigger.h"

#include "engine/core/enum_names.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/action_category.h"
#include "game/skills/action_manager.h"
#include "game/skills/conditions/comparison.h"

namespace gemward {
namespace {

using enum TriggerType;

// IsLasting is the negation of this list, so a new trigger type counts as lasting until it is
// added here. A type whose moment queues the skill itself would otherwise be registered as well.
constexpr TriggerType kOwnTriggers[] = {
    None,
    CardPlay_ThatMinion,
    Summon_ThatMinion,
    AfterAtk_Minions,
    TakingDmg_ThisMinion,
    DeathEcho,
    Death_AnotherMinion,
    ShieldTrigger,
    Active,
    AfterAtkMinions_Minions,
    SpecialActive,
    AfterWinBattle,
    AfterAtkHero_Minions,
    DeckDiscard_ThatCard,
};

// These are about other pawns than the one that has the skill.
constexpr TriggerType kSelfExclusiveTriggers[] = {CardPlay_TargetAnotherMinion, Summon_AfterYouSummon,
                                                  TakingDmg_FriendlyMinion};

// A linear search is enough for these short lists.
bool IsAmong(TriggerType type, std::span<const TriggerType> types) {
  return std::ranges::find(types, type) != types.end();
}

// Whether a moment of the skill's type is one that this pawn waits for.
bool Concerns(const SkillData& skill, const Pawn& source, Ref<Node> who, bool isOpponentTurn) {
  const GameSceneMgr& scene = *GameSceneMgr::instance;
  const Ref<Creature> cause = who ? who->Get<Creature>() : nullptr;
  // A creature that is no pawn is taken for the champion, which is how TakingDmg_YourHero and
  // TakingDmg_FriendlyMinion tell their causes apart.
  const Ref<Pawn> pawn = cause.As<Pawn>();
  const bool isFriendly = cause && cause->side() == source.side();
  // For the local player's pawn the scene tells whose turn it is; for an enemy pawn the caller's
  // isOpponentTurn does. The two EndTurn cases are exact opposites, so one turn end suits one of
  // them and never both.
  const bool isOwnTurnEnding = source.isMine ? scene.IsMyTurn() : isOpponentTurn;
  switch (skill.triggerType) {
    case Summon_AfterYouSummon:
      return pawn && isFriendly &&
             (skill.notBySkillTriggerCategory ||
              SkillTrigger::IsFulfillSkillTriggerCategory(*pawn, skill.skillTriggerCategories,
                                                          skill.skillTriggerCategoryRelation));
    case TakingDmg_FriendlyMinion: return isFriendly && pawn;
    case TakingDmg_YourHero: return isFriendly && !pawn;
    case EndTurn_YourTurn: return isOwnTurnEnding;
    case EndTurn_EnemyTurn: return !isOwnTurnEnding;
    case AfterUsingYourHeroPower:
    case CardPlay_AfterYourSpellCast:
    case CardPlay_AfterYouPlayAnyCardType:
      // The turn must belong to the pawn's side. An enemy pawn's skill passes here only in single
      // play, even during the enemy's turn.
      return source.side() == scene.turnOwner() && (source.isMine || scene.IsSinglePlay());
    default: return true;
  }
}

void Queue(const SkillDataPtr& skill, const Pawn& source, Ref<Node> who, bool checkSource) {
  // triggerOwner is read as this client sees the sides: an Enemy skill is dropped for the local
  // player's pawn and a My skill for an enemy pawn. Other values pass for both.
  if (skill->triggerOwner == (source.isMine ? TriggerOwner::Enemy : TriggerOwner::My)) return;
  std::vector<Ref<Node>> targets;
  // The cause travels as the target. A death trigger passes no cause, so its list stays empty.
  if (who) targets.push_back(who);
  ActionManager::instance->OnAction({.type = ActionManager::SkillActionOf(source.side()),
                                     .cardId = source.GetId(),
                                     .skillData = skill,
                                     .targets = std::move(targets),
                                     .source = source.node(),
                                     .checkContainSource = checkSource});
}

}  // namespace

bool SkillTrigger::IsLasting(TriggerType type) { return !IsAmong(type, kOwnTriggers); }

std::vector<SkillDataPtr> SkillTrigger::LastingSkillsOf(const CardData& card) {
  if (!card.hasSkill) return {};
  // This is a copy, so erasing from it leaves the card's own list whole.
  std::vector<SkillDataPtr> skills = card.skillList;
  std::erase_if(skills, [](const SkillDataPtr& skill) { return !IsLasting(skill->triggerType); });
  return skills;
}

SkillData::ActionCategory SkillTrigger::AsActionCategory(const SkillTriggerCategory& category) {
  // The enums are matched by name, so their numbers may differ but the spelling must agree. A name
  // without a counterpart becomes None.
  const auto type = EnumFromName<SkillData::CategoryType>(EnumName(category.categoryType));
  return {type.value_or(SkillData::CategoryType::None), category.categoryOperation, category.categoryInfo};
}

// It differs from the filter on cards only under AND: just there are a pawn's present numbers read, and just
// there can it ask for the lack of a keyword.
bool SkillTrigger::IsFulfillSkillTriggerCategory(const Pawn& triggerPawn,
                                                 const std::vector<SkillTriggerCategory>& categoryList,
                                                 Relation relation) {
  // The present numbers go into a copy, since writing them to the pawn's card data would change
  // the card itself.
  CardData card = *triggerPawn.GetCardData();
  if (relation == Relation::AND) {
    card.power = triggerPawn.GetBoundedAtk();
    card.health = triggerPawn.GetHp();
  }
  return Combine(relation, categoryList, [&](const SkillTriggerCategory& category) {
    const bool asksForLack = category.categoryType == SkillTriggerCategoryType::Keyword &&
                             category.categoryOperation != CategoryOperation::EqualTo;
    // Under another relation, a keyword test with any operation but EqualTo counts as failed and
    // never reaches Passes.
    if (asksForLack && relation != Relation::AND) return false;
    return ActionCategory::Passes(card, AsActionCategory(category));
  });
}

void SkillTrigger::ActivateTrigger(Ref<Node> whoTriggerThis, bool isOpponentTurn, bool checkSource) const {
  // A pawn's own summon, for example, does not set off its Summon_AfterYouSummon. Types outside
  // the list may be caused by the pawn itself.
  if (whoTriggerThis == triggerSource && IsAmong(triggerType(), kSelfExclusiveTriggers)) return;
  const Pawn& source = *triggerSource->Get<Pawn>();
  if (Concerns(*skillData, source, whoTriggerThis, isOpponentTurn))
    Queue(skillData, source, whoTriggerThis, checkSource);
}

// The id names a player, not a side, and is mapped to this client's view first. The skill is
// queued when the pawn that died was on the source's side.
void SkillTrigger::ActivateDeathTrigger(int ownerId, bool checkSource) const {
  const Pawn& source = *triggerSource->Get<Pawn>();
  if (source.side() == GameSceneMgr::instance->SideOfPlayer(ownerId))
    Queue(skillData, source, nullptr, checkSource);
}

}  // namespace gemward
