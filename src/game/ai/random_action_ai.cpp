#include "game/ai/random_action_ai.h"

#include <algorithm>
#include <set>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/opponent_side.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

using ai::Host;
using ai::kBot;
using ai::Match;
using HandsCardType = SinglePlayModeManager::HandsCardType;

constexpr double kFirstPause = 1;
constexpr double kCardPause = 3;
constexpr double kAttackPause = 2;

// What the card's choosing skills may aim at, drawn down at random to as many as they take.
std::vector<Ref<Node>> RandomTargetsFor(const Card& card) {
  std::vector<Ref<Node>> targets;
  int need = 0;
  const bool isSpell = card.myCardData->cardType == CardData::Type::Magic;
  for (const SkillDataPtr& skill : card.myCardData->skillList) {
    const bool aimsWhenPlayed =
        skill->triggerType == TriggerType::None || skill->triggerType == TriggerType::CardPlay_ThatMinion;
    if (!aimsWhenPlayed || skill->target == SkillData::Target::Card ||
        skill->selectMethod != SkillData::SelectMethod::Choose ||
        !SkillManager::IsConditionFullfill(*skill, /*isMine=*/false))
      continue;
    need = std::max(need, skill->targetCount);
    std::ranges::copy(ChoosableTargets(*skill, kBot, isSpell), std::back_inserter(targets));
  }
  while (static_cast<int>(targets.size()) > need)
    targets.erase(targets.begin() + Random::Rules().Index(targets));
  return targets;
}

// Begins the card's play as its kind asks; false when the host turns it down.
bool Play(const Ref<Card>& card) {
  const std::vector<Ref<Node>> targets = RandomTargetsFor(*card);
  const CardData& data = *card->myCardData;
  if (data.cardType == CardData::Type::Magic) return Host().UseMagicCard(card, targets);
  if (IsEvolveCard(data)) return Host().EvolvePawn(card, targets);
  return Host().SummonPawnByCard(card, 0, targets);
}

// The last move has played out, or the turn is over.
Wait ForRest() {
  return Until([] {
    return Host().CanAct() ||
           Host().opponentTurnState() != SinglePlayModeManager::PlayerTurnState::PlayerAction;
  });
}

}  // namespace

REGISTER_TYPE(RandomPosibleActionAI);

Routine RandomPosibleActionAI::SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData>) {
  co_await NextFrame();
}

void RandomPosibleActionAI::BeginAction() {
  turn_.Stop();
  turn_ = StartRoutine(RunTurn());
}

// What is under way belongs to the turn that has ended, and stops with it.
void RandomPosibleActionAI::OnEndTurn() { turn_.Stop(); }

Routine RandomPosibleActionAI::RunTurn() {
  co_await Seconds(kFirstPause);
  if (Match().info(kBot).GetMaxManaCount() <= 9 && Match().hand(kBot).totalCard() > 0) {
    const std::vector<Ref<Card>> unusable = Host().GetUnusableCard(HandsCardType::Any);
    if (!unusable.empty()) {
      co_await ForRest();
      Host().PutHandCardIntoManaBar(unusable[Random::Rules().Index(unusable)]);
      co_await Seconds(kCardPause);
    }
  }
  // A card that the host turns down stays in the hand; it is not offered again this turn.
  std::set<int> refused;
  while (true) {
    co_await ForRest();
    std::vector<Ref<Card>> usable = Host().GetUsableCard(HandsCardType::Any);
    std::erase_if(usable, [&](const Ref<Card>& card) { return refused.contains(card->cardUniqueId()); });
    if (usable.empty()) break;
    LogDebug("usable card count {}", usable.size());
    const Ref<Card> card = usable.front();
    if (!Play(card)) refused.insert(card->cardUniqueId());
    co_await Seconds(kCardPause);
  }
  for (const Ref<Node>& object : Board::instance->GetAllCreatures(kBot, /*includeChampion=*/false)) {
    const Ref<Pawn> pawn = object ? object->Get<Pawn>() : nullptr;
    if (!pawn || !pawn->GetCanAtk()) continue;
    const std::vector<Ref<Creature>> targets = Board::instance->GetAttackableTargets(*pawn);
    if (targets.empty()) continue;
    co_await ForRest();
    if (!Host().CreatureAttack(pawn, targets[Random::Rules().Index(targets)])) continue;
    co_await Seconds(kAttackPause);
  }
  co_await ForRest();
  Host().OpponentEndTurn();
}

}  // namespace gemward
