/*
 * Builds one use of a skill from its data and runs it through its steps. CreateSkill looks up the
 * rules of the action, lets them make the object, fills it in and refuses it with a reason if a
 * check fails. DoAction then drives the steps: the acting client picks targets, decides, reports,
 * plays and follows up, while the other client drops unfit targets, plays and allows the attack
 * that may follow. The remaining methods are helpers for the derived effects, which share the
 * target list and the parameters.
 */
#include "game/skills/effects/skill.h"

#include <fmt/ranges.h>

#include "engine/core/random.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/deck/deck.h"
#include "game/cards/deck/deck_stack.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_move.h"
#include "game/online/match/game_room_manager.h"
#include "game/skills/action_category.h"
#include "game/skills/target_text.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {
namespace {

using Pick = EffectRules::Pick;
using Targets = EffectRules::Targets;

// Goes by the component that the node carries. Targets::None accepts nothing, so for an effect
// with that kind DropUnfitTargets empties the whole list.
bool IsOfKind(const Node& target, Targets kind) {
  switch (kind) {
    case Targets::None: return false;
    case Targets::Creatures: return static_cast<bool>(target.Get<Creature>());
    case Targets::Pawns: return static_cast<bool>(target.Get<Pawn>());
    case Targets::Champions: return static_cast<bool>(target.Get<Champion>());
    case Targets::Cards: return static_cast<bool>(target.Get<Card>());
  }
  return false;
}

// What the move says of any use, whether or not it worked.
GameSceneMgr::SkillOutcome OutcomeOf(const SkillUse& use) {
  const bool hasSourcePawn = IsInPlay(use.source) && use.source->Get<Pawn>();
  return {.cardId = use.cardId,
          .isMine = IsMine(use.owner),
          .source = hasSourcePawn ? TargetText(*use.source) : std::string()};
}

}  // namespace

// ---- The frame

std::shared_ptr<Skill> Skill::CreateSkill(Setup setup, std::string& fault) {
  // Refers to the skill data itself and not to the use, so it can still be read after setup.use is
  // moved into the skill.
  const SkillData& data = *setup.use.data;
  const EffectRules* rules = EffectRules::Of(data.action);
  if (!rules) {
    fault = "the action has no effect";
    return nullptr;
  }
  const std::shared_ptr<Skill> skill = rules->create();
  skill->rules_ = rules;
  skill->use_ = std::move(setup.use);
  skill->isActing_ = setup.isActing;
  skill->targets_ = std::move(setup.targets);
  skill->extraData_ = std::move(setup.extraData);
  skill->actionInfo_ = data.actionInfo;
  skill->parameters_ = SkillParameters(data.actionInfo);
  skill->sendsInsight_ = rules->takesInsight;
  // Insight changes only the parsed parameters; actionInfo_ keeps the text without it. That is why
  // Report sends the insight value beside the text.
  if (rules->takesInsight)
    skill->parameters_.UpdateActionInfo(skill->use_.insightVal, data.insightIndicatorList);

  // Each later check overwrites the reason, so the last one that fails is what the caller reads.
  fault = rules->FindFault(skill->parameters_);
  if (rules->needsSourcePawn && !skill->sourcePawn()) fault = "it needs a source pawn";
  try {
    if (!setup.isActing) skill->CheckExtraData({match(), skill->extraData_, skill->owner()});
  } catch (const zones::BadMove& bad) {
    fault = fmt::format("it {}", bad.what());
  }
  return fault.empty() ? skill : nullptr;
}

// Makes no Skill object. The effect that may be charging is cancelled here, because DoAction,
// which would otherwise do it, is not run.
void Skill::ConditionNotFulfill(const SkillUse& use) {
  GameSceneMgr::SkillOutcome outcome = OutcomeOf(use);
  outcome.isConditionMet = false;
  match().UseSkill(*use.data, outcome);
  VFXManager::instance->CancelSkillVfx();
}

// A coroutine, so the Skill must live until it ends, and the hold lasts across each wait. Decide
// comes after the unfit targets are gone and before Report, because Report sends the targets,
// parameters and extra data that Decide may still change.
Routine Skill::DoAction() {
  const MatchHold hold;
  if (isActing_) PickTargets();
  DropUnfitTargets();
  if (isActing_) {
    Decide();
    Report();
  }
  co_await Play();
  // An effect that began to charge while the player aimed must not be left for the next skill.
  VFXManager::instance->CancelSkillVfx();
  if (isActing_ && !match().HasEnded()) FollowUp();
  // The attack follows as a move of the acting client's, which may name only the pawn that it names here.
  const std::vector<Ref<Pawn>> pawns = TargetsAs<Pawn>();
  if (!isActing_ && rules_->makesAttack && !pawns.empty())
    match().AllowSkillAttack(pawns.front()->pawnUniqueId());
}

void Skill::PickTargets() {
  // Resizing an empty list to 1 below would add an empty reference.
  if (targets_.empty()) return;
  if (rules_->pick == Pick::First) targets_.resize(1);
  if (!IsRandom()) return;
  if (rules_->pick == Pick::One) targets_ = {Random::Rules().Pick(targets_)};
  if (rules_->pick == Pick::Several) {
    // Unfit targets go first so that they take up none of the count. With 5 candidates, 2 of them
    // unfit, and a targetCount of 4, the clamp gives 3; a negative count gives 0.
    DropUnfitTargets();
    Random::Rules().Shuffle(targets_);
    targets_.resize(std::clamp<int>(data().targetCount, 0, std::ssize(targets_)));
  }
}

void Skill::DropUnfitTargets() {
  std::erase_if(targets_, [this](const Ref<Node>& target) { return !IsOfKind(*target, rules_->targets); });
}

void Skill::Report() const {
  GameSceneMgr::SkillOutcome outcome = OutcomeOf(use_);
  outcome.actionInfo = actionInfo_;
  outcome.targets = TargetTexts(targets_);
  outcome.chosenTargets = TargetTexts(use_.targetList);
  outcome.extraData = extraData_;
  if (sendsInsight_) outcome.insightVal = use_.insightVal;
  match().UseSkill(data(), outcome);
}

// ---- What a use knows

GameSceneMgr& Skill::match() { return *GameSceneMgr::instance; }

Board& Skill::board() { return *Board::instance; }

int Skill::ownerId() const { return match().PlayerIdOf(owner()); }

// Looked up anew at each call, so it can turn empty between two steps once the pawn has left play.
Ref<Pawn> Skill::sourcePawn() const { return IsInPlay(use_.source) ? use_.source->Get<Pawn>() : nullptr; }

CardOverrides Skill::OverridesAt(size_t index) const {
  return {.attack = Number(index), .health = Number(index + 1), .cost = Number(index + 2)};
}

// Replaces the whole list, not single positions. The numbers are bounded, written as text such as
// "3,-2" and parsed back, so this client reads the same text that the move carries. Insight is no
// longer reported, since the numbers given here are final.
void Skill::ReplaceParameters(const std::vector<int>& numbers) {
  constexpr int kLargest = SkillParameters::kLargestNumber;
  std::vector<int> bounded;
  bounded.reserve(numbers.size());
  for (const int number : numbers) bounded.push_back(std::clamp(number, -kLargest, kLargest));
  actionInfo_ = fmt::to_string(fmt::join(bounded, ","));
  parameters_ = SkillParameters(actionInfo_);
  sendsInsight_ = false;
}

std::string Skill::FirstTargetCardId() const {
  const auto pawns = TargetsAs<Pawn>();
  return pawns.empty() ? std::string() : pawns.front()->GetId();
}

// A lifetime of 1 stays 1 on the owner's side and becomes 2 on the other. An endless one is left
// alone, since adding 1 would destroy the marker value.
int Skill::LifetimeOn(const Creature& target, int lifetime) const {
  return target.side() == owner() || lifetime == Status::kEndless ? lifetime : lifetime + 1;
}

bool Skill::CanCarry(const Creature& target, StatusType type) {
  using enum StatusType;
  const bool needsPawn = type == BlockBuff || type == AttackIgnoreBlocker || type == Charge ||
                         type == Breaker || type == CannotAttackChampion;
  return !needsPawn || target.creatureType == Creature::CreatureType::pawn;
}

// Needs a source pawn in play at the time of the call, as the reference is not checked. With both
// flags set, 4 health and 3 bounded attack give 7.
int Skill::SourceHealthAndAttack() const {
  const Pawn& source = *sourcePawn();
  return (Flag(0) ? source.GetHp() : 0) + (Flag(1) ? source.GetBoundedAtk() : 0);
}

// For 5 and a factor of 3 the gain is 10, which makes 15; a factor of 0 or 1 gains nothing. The
// product is taken in 64 bits so that it cannot overflow before the cap.
int Skill::GainByFactor(int number, size_t index) const {
  const int64_t gain = int64_t{number} * std::max(Number(index) - 1, 0);
  return static_cast<int>(std::min<int64_t>(gain, SkillParameters::kLargestNumber));
}

int Skill::SpendAllUsableMana() const {
  PlayerInfo& info = match().info(owner());
  const int mana = info.GetUsableManaCount();
  info.UseMana(mana);
  return mana;
}

int Skill::RoomInRow(Side side) const {
  return std::max(GameConfigData::Get().maxSummonOnBoardCount - board().GetPawnCount(side), 0);
}

// ---- Zones

std::vector<std::string> Skill::Matching(const std::vector<std::string>& cardIds) const {
  if (data().NotByCategory) return cardIds;
  return ActionCategory::GetIdListByCategory(cardIds, data().actionCategories, data().actionCategoryRelation);
}

int Skill::CountMatching(Side side, Zone zone) const {
  return static_cast<int>(Matching(match().GetCardIdList(side, zone)).size());
}

std::string Skill::AnyMatching(Side side, Zone zone) const {
  return PickAmong(match().GetCardIdList(side, zone), side, zone);
}

// The candidates are read again after each pick, so that a card already taken is not offered
// twice. When none is left, PickAmong gives an empty id, and Pick has to refuse it for the loop to
// end early. An amount above the number of matching cards then takes them all.
CardPicks Skill::PickMatching(Side side, Zone zone, int amount, bool minionsOnly) const {
  const auto isLeftOut = [minionsOnly](const std::string& id) {
    return minionsOnly && CardDataManager::instance->GetCardDataById(id)->cardType != CardData::Type::Minion;
  };
  CardPicks picks(side, zone);
  while (picks.size() < amount) {
    std::vector<std::string> candidates = picks.remaining();
    std::erase_if(candidates, isLeftOut);
    if (!picks.Pick(PickAmong(candidates, side, zone))) break;
  }
  return picks;
}

std::string Skill::PickAmong(const std::vector<std::string>& cardIds, Side side, Zone zone) const {
  const std::vector<std::string> matching = Matching(cardIds);
  if (matching.empty()) return {};
  // The flag is that of the player whose deck it is, who need not be the skill's owner. Zones
  // other than the deck are drawn from at random in either case.
  const bool isScripted = zone == Zone::Deck && GameRoomManager::instance->player(side).blockShuffle;
  return isScripted ? matching.front() : Random::Rules().Pick(matching);
}

void Skill::DrawCards(Side side, int amount) {
  for (int i = 0; i < amount; ++i) match().DrawCardFromDeck(side);
}

// ---- Showing

Vec3 Skill::origin() const {
  return (IsInPlay(use_.source) ? *use_.source : match().champion(owner()).node()).position();
}

// The parameters are taken by value because the routine goes on after the call that started it. An
// effect already set up is used first, then the skill's own, then the fallback.
Routine Skill::ShowEffect(Nodes targets, HitHandler onHit, std::string fallbackName) {
  VFXManager& effects = *VFXManager::instance;
  Ref<VfxController> effect = effects.currSkillVfx;
  if (!effect) effect = effects.SetupSkillVfx(data(), origin(), IsMine(owner()));
  if (!effect) effect = effects.SetupSkillVfx(fallbackName, origin(), IsMine(owner()));

  // Each entry of the list is hit exactly once, whatever the effect reports.
  const auto unhit = std::make_shared<Nodes>(targets);
  // For a list of A, A and B, three reports of A hit A twice and ignore the third; B is hit at the
  // end with isShown false. The entry is erased before the handler runs, and a target that has
  // left play is dropped without a hit.
  const auto hit = [unhit, onHit](Ref<Node> target, bool isShown) {
    const auto found = std::ranges::find(*unhit, target);
    if (found == unhit->end()) return;
    unhit->erase(found);
    if (onHit && IsInPlay(target)) onHit(*target->Get<Creature>(), isShown);
  };
  if (effect) {
    effectEndDelay_ = effect->delayEndEffectTime;
    // Added before the effect begins, so that no hit can come too early to be counted.
    effect->targetHitCallback.Add(this, [hit](Ref<VfxController>, Ref<Node> target) { hit(target, true); });
    effect->BeginMainEffect(targets);
    co_await Until(
        [effect] { return !effect || effect->phaseStep() == VfxController::VFXState::FinishEffect; });
  }
  while (!unhit->empty()) hit(unhit->front(), false);
}

Routine Skill::ShowEffectOnDeck(float pauseSeconds) {
  co_await ShowEffect({match().deck(owner()).deckStack->node()});
  co_await Seconds(pauseSeconds);
}

bool Skill::HasSecondEffect() const {
  return VFXManager::instance->GetSkillVFXTemplate(data().effectName2) != nullptr;
}

void Skill::ShowSecondEffect(Nodes targets) const {
  if (!HasSecondEffect()) return;
  VFXManager::instance->SetupSkillVfx(data().effectName2, origin(), IsMine(owner()), /*cloneOnly=*/true)
      ->BeginMainEffect(std::move(targets));
}

Routine Skill::Settle(float pauseSeconds) {
  co_await Seconds(pauseSeconds);
  // The wait below has to follow this update, or it could end before the rows begin to move.
  board().UpdateBoardContent();
  co_await Until([] { return !board().isUpdatePawnPos(); });
}

}  // namespace gemward
