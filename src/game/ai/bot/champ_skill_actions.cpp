/*
 * Decides whether a bot uses its champion's skill this turn, and on whom. CanDoAction starts from
 * the shared test in UseChampSkillAction and adds the rule of the particular skill; MakeMove then
 * marks the skill as tried and hands over to StartUse. The Commander and copy rules store the
 * target they find on the action itself, and StartUse reads it back, so CanDoAction has to run
 * first and the board should not change in between. Rules that need the numbers of a skill class
 * cast the seat's skill to it and refuse when it is another.
 */
#include "game/ai/bot/champ_skill_actions.h"

#include <algorithm>
#include <optional>
#include <typeindex>

#include "engine/assets/binder.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_seat.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/match_hold.h"
#include "game/match/player_info.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/champions/champion_skills.h"

namespace gemward::bot {
namespace {

// The blow that the Commander's skill deals, against which a pawn counts as fragile.
constexpr int kFragileHealth = 2;

// Dereferences the instance unchecked, so the helpers and rules that use it may run only during a
// match.
GameSceneMgr& Match() { return *GameSceneMgr::instance; }

int UsableMana() { return Match().info(BotSide()).GetUsableManaCount(); }

bool HasRoomForPawns() {
  return Board::instance->GetPawnCount(BotSide()) < GameConfigData::Get().maxSummonOnBoardCount;
}

int MinionCardsIn(Side side) {
  return static_cast<int>(std::ranges::count_if(Match().hand(side).cards(), [](const Ref<Card>& card) {
    return card->myCardData->cardType == CardData::Type::Minion;
  }));
}

// The class that content names, or none when no such class is registered.
std::optional<std::type_index> ClassNamed(std::string_view name) {
  // Makes a throwaway object just to learn its class; it is gone when the function returns.
  const std::shared_ptr<Bindable> probe = CreateByName(name);
  if (!probe) return std::nullopt;
  // Through a reference to a polymorphic object, typeid gives the class that was really made, not
  // Bindable.
  const Bindable& made = *probe;
  return std::type_index(typeid(made));
}

// The Commander's skill itself, not a kind of it.
bool IsCommanderSkill(const ChampSkill& skill) {
  // Looked up once, on the first call, and kept. If the class were not registered by then, the
  // answer would stay none and the Commander's rule would refuse from then on. Comparing
  // type_index values asks for the exact class, where a dynamic_cast would let derived skills
  // through.
  static const std::optional<std::type_index> commander = ClassNamed("CommanderSkill");
  return commander && *commander == std::type_index(typeid(skill));
}

// A card bigger than the skill that the bot could play instead comes first, except one that the skill makes.
bool HasBiggerCardToPlay(const ChampSkill& skill, const std::string& exceptCardId = {}) {
  const int cost = skill.GetSkillCost();
  const int mana = UsableMana();
  // With a skill of cost 2 and 6 usable mana, a card of 4 holds the skill back, while a card of 2
  // does not, being no bigger than the skill.
  return std::ranges::any_of(Match().hand(BotSide()).cards(), [&](const Ref<Card>& card) {
    const int cardCost = card->GetCardManaBoundedVal();
    return card->myCardData->cardId != exceptCardId && cardCost > cost && cardCost < mana;
  });
}

// The skill as the class whose numbers the rule reads; none when the content paired the action with another.
template <class Skill>
const Skill* SkillAs(const UseChampSkillAction& action) {
  // A dynamic_cast of null gives null, so this also covers a seat without a skill, and callers may
  // cast before they run the shared test.
  return dynamic_cast<const Skill*>(action.botChampSkill());
}

}  // namespace

REGISTER_TYPE(UseDefaultHeroSkillAction);
REGISTER_TYPE(UseCommanderSkillAction);
REGISTER_TYPE(UseDrawCardSkillAction);
REGISTER_TYPE(UseSplitDmgSkillAction);
REGISTER_TYPE(UsePriestDestroyPawnSkillAction);
REGISTER_TYPE(UsePriestSummonSkillAction);
REGISTER_TYPE(UseCopyPawnSkillAction);
REGISTER_TYPE(UseSpawnRandomPawnSkillAction);
REGISTER_TYPE(UseBuffAllCardValueSkillAction);
REGISTER_TYPE(UseDealDamgeSkillAction);
REGISTER_TYPE(UseDestroyPawnSkillAction);
REGISTER_TYPE(UseReduceHandCostSkillAction);
REGISTER_TYPE(UseAddLightSealSkillAction);
REGISTER_TYPE(UseSpawnPawnSkillAction);
REGISTER_TYPE(UseBuffPawnValueSkillAction);

// Asked for anew on each call, and null while there is no manager. The skill belongs to the
// manager, not to the action.
ChampSkill* UseChampSkillAction::botChampSkill() const {
  const ChampSkillManager* manager = ChampSkillManager::instance.get();
  return manager ? &manager->skill(BotSide()) : nullptr;
}

bool UseChampSkillAction::CanDoAction() {
  const ChampSkill* skill = botChampSkill();
  // The null test has to stand before the reads of the skill. Mana equal to the cost is enough.
  return !isTriedThisTurn_ && skill && !skill->usedThisTurn &&
         profile->GetBotUsableManaCount() >= skill->GetSkillCost();
}

// A skill that finds nothing to do queues nothing, and the manager may turn a use down; either way the action
// ends, and is not tried again this turn.
bool UseChampSkillAction::MakeMove() {
  ChampSkill* skill = botChampSkill();
  if (!skill) return false;
  // Set before the use starts, so that a use that queues nothing still counts as this turn's try.
  // Otherwise CanDoAction could go on saying yes to a skill that was never marked as used.
  isTriedThisTurn_ = true;
  StartUse(*skill);
  // True while there is something to wait for, either queued actions or a hold on the match.
  return !ActionManager::instance->isQueueEmpty() || MatchHold::AnyHeld();
}

void UseDefaultHeroSkillAction::StartUse(ChampSkill& skill) { skill.GetTargets(); }

void UseCommanderSkillAction::Describe(Binder& binder) {
  UseChampSkillAction::Describe(binder);
  OPTIONAL_FIELDS(cooldown);
}

void UseCommanderSkillAction::OnTurnStart() {
  UseChampSkillAction::OnTurnStart();
  // Counts down before the turn's decisions. With a cooldown of 2, a use in one turn leaves 1 at
  // the start of the next, which still blocks, and 0 at the start of the one after, which does
  // not. A cooldown of 1 therefore adds nothing to the limit of one use a turn.
  if (_currCooldown > 0) --_currCooldown;
}

bool UseCommanderSkillAction::CanDoAction() {
  // Cleared first, so that a refusal leaves no target from an earlier decision for StartUse to
  // find.
  _selectedTarget = nullptr;
  if (!UseChampSkillAction::CanDoAction() || !IsCommanderSkill(*botChampSkill()) || _currCooldown > 0)
    return false;
  _selectedTarget = ChooseTarget();
  return static_cast<bool>(_selectedTarget);
}

Ref<Creature> UseCommanderSkillAction::ChooseTarget() const {
  Ref<Creature> champion = profile->GetPlayerChamp();
  if (profile->GetPlayerChampHp() < kFragileHealth) return champion;
  BotPlayProfile::Pawns pawns = profile->GetPlayerPawns();
  // Those that the skill cannot reach, hidden or elusive, are not offered to a person either.
  const ChampSkill* skill = botChampSkill();
  std::erase_if(pawns, [skill](const Ref<Pawn>& pawn) { return !skill || !skill->IsVisible(*pawn); });
  // Also guards the searches below, whose results are dereferenced and would be the end iterator
  // for an empty list.
  if (pawns.empty()) return champion;

  const auto health = [](const Ref<Pawn>& pawn) { return pawn->GetHp(); };
  const auto attack = [](const Ref<Pawn>& pawn) { return pawn->GetBoundedAtk(); };
  // max_element and min_element give the earliest of equals.
  const int lowestHealth = health(*std::ranges::min_element(pawns, {}, health));
  // A pawn that the blow can destroy comes first: the lowest health, and among equals the highest
  // attack. Of pawns with health/attack 1/1, 2/5 and 1/3, the lowest health is 1, which drops 2/5,
  // and 1/3 is chosen.
  if (lowestHealth <= kFragileHealth) {
    std::erase_if(pawns, [&](const Ref<Pawn>& pawn) { return health(pawn) != lowestHealth; });
    return *std::ranges::max_element(pawns, std::less{}, attack);
  }
  // No pawn would fall, so the blow goes to the highest attack, and among equals to the lowest
  // health. Of health/attack 4/5, 3/5 and 6/2, it is 3/5.
  const int highestAttack = attack(*std::ranges::max_element(pawns, {}, attack));
  std::erase_if(pawns, [&](const Ref<Pawn>& pawn) { return attack(pawn) != highestAttack; });
  return *std::ranges::min_element(pawns, {}, health);
}

void UseCommanderSkillAction::StartUse(ChampSkill& skill) {
  // Starts with the attempt, so the cooldown runs even if the manager turns the use down.
  _currCooldown = cooldown;
  if (!_selectedTarget) return skill.GetTargets();
  ActionManager::instance->OnActionUseChampSkill(&skill, {.objects = {_selectedTarget->node()}});
}

void UseSkillOnOwnChampionAction::StartUse(ChampSkill& skill) {
  // The target is fixed, so nothing has to be stored by CanDoAction beforehand.
  ActionManager::instance->OnActionUseChampSkill(&skill, {.objects = {Match().champion(BotSide()).node()}});
}

bool UsePriestDestroyPawnSkillAction::CanDoAction() {
  return UseChampSkillAction::CanDoAction() && Board::instance->GetPawnCount(PlayerSide()) > 0;
}

void UsePriestSummonSkillAction::Describe(Binder& binder) {
  UseChampSkillAction::Describe(binder);
  OPTIONAL_FIELDS(inBoardPawnCount);
}

bool UsePriestSummonSkillAction::CanDoAction() {
  // inBoardPawnCount is a minimum and the room a maximum, so a minimum at or above the board's
  // limit can never be met.
  return UseChampSkillAction::CanDoAction() && Board::instance->GetPawnCount(BotSide()) >= inBoardPawnCount &&
         HasRoomForPawns();
}

bool UseCopyPawnSkillAction::CanDoAction() {
  // Reset on every call, as `target` doubles as the result: it is set again only if no card in
  // hand stands in the way.
  target = nullptr;
  if (!UseChampSkillAction::CanDoAction() || !HasRoomForPawns()) return false;
  BotPlayProfile::Pawns pawns = profile->GetBotPawns();
  if (pawns.empty()) return false;
  const auto strength = [](const Ref<Pawn>& pawn) { return pawn->GetHp() + pawn->GetBoundedAtk(); };
  const Ref<Pawn> best = *std::ranges::max_element(pawns, {}, strength);
  // The pawn is picked by its present values but weighed against the hand by its original ones.
  // One raised from 2/2 to 4/4 ranks as 8 among the pawns, and then counts as 4 against the cards.
  const int copied = best->GetOriginalMaxHp() + best->GetOriginalAtk();
  const int mana = UsableMana();
  // Playing a card that is stronger still comes first.
  const bool hasBetterCard = std::ranges::any_of(Match().hand(BotSide()).cards(), [&](const Ref<Card>& card) {
    return card->origCardAtkVal + card->origCardHPVal >= copied && card->GetCardManaBoundedVal() <= mana;
  });
  if (!hasBetterCard) target = best;
  return static_cast<bool>(target);
}

void UseCopyPawnSkillAction::StartUse(ChampSkill& skill) {
  // Without a target nothing is queued, and MakeMove answers from the queue and the holds as they
  // are.
  if (target) ActionManager::instance->OnActionUseChampSkill(&skill, {.objects = {target->node()}});
}

void UseSpawnRandomPawnSkillAction::Describe(Binder& binder) {
  UseChampSkillAction::Describe(binder);
  OPTIONAL_FIELDS(byPassChecking);
}

bool UseSpawnRandomPawnSkillAction::CanDoAction() {
  if (!UseChampSkillAction::CanDoAction() || !HasRoomForPawns()) return false;
  // byPassChecking skips only the comparison with the hand; the cost and the room on the board are
  // still required.
  return byPassChecking || !HasBiggerCardToPlay(*botChampSkill());
}

void UseBuffAllCardValueSkillAction::Describe(Binder& binder) {
  UseChampSkillAction::Describe(binder);
  OPTIONAL_FIELDS(cardCount, side);
}

bool UseBuffAllCardValueSkillAction::CanDoAction() {
  // Only minion cards count towards cardCount: for a count of 3, a hand of two minions and four
  // spells is refused.
  return UseChampSkillAction::CanDoAction() &&
         MinionCardsIn(side == SideOption::Bot ? BotSide() : PlayerSide()) >= cardCount;
}

bool UseDealDamgeSkillAction::CanDoAction() {
  const auto* skill = SkillAs<DealDamgeSkill>(*this);
  if (!UseChampSkillAction::CanDoAction() || !skill) return false;
  // A blow that finishes the player's champion is worth it even on an otherwise empty board,
  // provided that the skill reaches champions.
  if (skill->includeChamp && skill->dealDamageValue >= profile->GetPlayerChampHp()) return true;
  // The champion is in this list too, so more than one creature means at least one pawn beside it.
  return Board::instance->GetAllCreatures(PlayerSide(), /*includeChampion=*/true).size() > 1;
}

void UseDestroyPawnSkillAction::Describe(Binder& binder) {
  UseChampSkillAction::Describe(binder);
  OPTIONAL_FIELDS(minHP);
}

bool UseDestroyPawnSkillAction::CanDoAction() {
  const auto* skill = SkillAs<DestroyPawnSkill>(*this);
  if (!UseChampSkillAction::CanDoAction() || !skill) return false;
  const ChampSkill::Nodes candidates = skill->GetFilterTargets();
  if (candidates.empty()) return false;
  const auto strength = [skill](const Ref<Node>& node) {
    const Creature& creature = *node->Get<Creature>();
    // When just one of the two flags is set, that value alone ranks the candidates; with both or
    // neither, the sum of attack and health does.
    if (skill->sortByAtk != skill->sortByHp)
      return skill->sortByAtk ? creature.GetBoundedAtk() : creature.GetHp();
    return creature.GetBoundedAtk() + creature.GetHp();
  };
  // Only the top candidate is held against minHP. Sorting by attack with a minHP of 4, a pawn of 5
  // attack and 3 health refuses the use, even if another has 2 attack and 6 health.
  return (*std::ranges::max_element(candidates, {}, strength))->Get<Creature>()->GetHp() >= minHP;
}

bool UseReduceHandCostSkillAction::CanDoAction() {
  const auto* skill = SkillAs<ReduceHandCostSkill>(*this);
  // The skill itself says which hand cards it would make cheaper; with none, the mana would buy
  // nothing.
  return UseChampSkillAction::CanDoAction() && skill && !skill->GetHands().empty();
}

bool UseAddLightSealSkillAction::CanDoAction() {
  const auto* skill = SkillAs<AddLightSealSkill>(*this);
  if (!UseChampSkillAction::CanDoAction() || !skill) return false;
  const Board& board = *Board::instance;
  const int sealable =
      skill->allSide ? static_cast<int>(board.GetAllPawns().size()) : board.GetPawnCount(PlayerSide());
  constexpr int kManyPawns = 3;
  // Four or more pawns are enough even for a skill that asks for more, as with a pawnCount of 5.
  // Below that, pawnCount decides.
  if (sealable > kManyPawns || sealable >= skill->pawnCount) return true;
  const int cost = skill->GetSkillCost();
  const int mana = UsableMana();
  // Mana that a card could use is better spent on it than on a seal of few.
  const bool hasCardToPlay = std::ranges::any_of(Match().hand(BotSide()).cards(), [&](const Ref<Card>& card) {
    // Both ends count: for a skill of cost 2 and 5 usable mana, cards of 2 to 5 hold the seal back
    // and a card of 1 does not.
    return card->GetCardManaBoundedVal() >= cost && card->GetCardManaBoundedVal() <= mana;
  });
  return !hasCardToPlay && sealable > 0;
}

void UseSpawnPawnSkillAction::Describe(Binder& binder) {
  UseChampSkillAction::Describe(binder);
  OPTIONAL_FIELDS(byPassChecking);
}

bool UseSpawnPawnSkillAction::CanDoAction() {
  const auto* skill = SkillAs<SpawnPawnSkill>(*this);
  if (!UseChampSkillAction::CanDoAction() || !skill || !HasRoomForPawns()) return false;
  return byPassChecking || !HasBiggerCardToPlay(*skill, skill->spawnPawnCardId);
}

bool UseBuffPawnValueSkillAction::CanDoAction() {
  const auto* skill = SkillAs<BuffPawnValueSkill>(*this);
  if (!UseChampSkillAction::CanDoAction() || !skill) return false;
  const int mana = UsableMana();
  const auto isMinion = [](const Ref<Card>& card) {
    return card->myCardData->cardType == CardData::Type::Minion;
  };
  const std::vector<Ref<Card>>& hand = Match().hand(BotSide()).cards();
  if (skill->inHand) {
    // A card that it can play now and that some buff has already raised by as much needs none.
    const bool hasBuffedCard = std::ranges::any_of(hand, [&](const Ref<Card>& card) {
      // Attack and health are summed on both sides. For a card of original 2/3 and a skill that
      // gives 1/1, the mark is 7, so a playable 3/4 or 5/2 counts as buffed.
      return isMinion(card) && card->GetCardManaBoundedVal() <= mana &&
             card->GetCardAtkBoundedVal() + card->GetCardHPBoundedVal() >=
                 card->origCardAtkVal + card->origCardHPVal + skill->atk + skill->hp;
    });
    // One such card refuses the whole use, also for a skill that raises pawns on the board as
    // well.
    if (hasBuffedCard) return false;
  }
  // One place with something to raise is enough: a pawn on the board or a minion card in hand,
  // each only if the skill reaches there.
  return (skill->inBoard && Board::instance->GetPawnCount(BotSide()) > 0) ||
         (skill->inHand && std::ranges::any_of(hand, isMinion));
}

}  // namespace gemward::bot
