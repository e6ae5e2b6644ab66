/*
 * Runs the computer's side of a single player match: it creates the controller from the story
 * data, tells it when its turn starts and ends, and carries out the moves it asks for. Each move
 * is checked against the turn and the present hand or board before it goes to the functions in
 * plays, and the returned bool tells whether it was begun. The card and pawn getters use the same
 * tests as the moves, so a controller can choose from them first.
 */
#include "game/ai/single_play_mode_manager.h"

#include "base/log.h"

#include "game/ai/opponent_controller.h"
#include "game/ai/single_play_room_data.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/play/plays.h"
#include "game/match/player_info.h"
#include "game/match/tutorial/tutorial_game_manager.h"

namespace gemward {
namespace {

using HandsCardType = SinglePlayModeManager::HandsCardType;

constexpr Side kComputer = Side::Enemy;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

// Magic is tested first, so the evolve test only sees other cards, and whatever is left counts as
// a minion.
HandsCardType TypeOf(const CardData& card) {
  if (card.cardType == CardData::Type::Magic) return HandsCardType::Magic;
  return IsEvolveCard(card) ? HandsCardType::Evolve : HandsCardType::Minion;
}

// isSummonable is read only after CheckCanSummon has run with the current mana; in the other order
// the answer could belong to an earlier amount.
bool IsUsable(const Ref<Card>& card) {
  card->CheckCanSummon(Match().info(kComputer).GetUsableManaCount());
  return card->isSummonable;
}

template <class List, class Test>
List Filtered(List list, Test test) {
  // erase_if removes what matches, so the test is negated to keep the elements that pass it.
  std::erase_if(list, std::not_fn(test));
  return list;
}

}  // namespace

Routine SinglePlayModeManager::ReadySceneResource() {
  opponentController = storyScriptData->CreateController(node());
  // The controller may be null, which is why the turn callbacks below check it before use.
  if (opponentController) co_await opponentController->SetupOpponentLogic(storyScriptData);
}

void SinglePlayModeManager::OnInitedBothChamp() {
  const PerSide<int> health{storyScriptData->playerInitHp, storyScriptData->opponentPlayerInitHp};
  for (const Side side : kSides) {
    // Zero or less leaves the champion's health alone: with 0 for the player and 45 for the
    // opponent, only the enemy champion is changed.
    if (health[side] > 0) Match().champion(side).SetHpToVal(health[side]);
  }
  if (TutorialGameManager::instance) TutorialGameManager::instance->OnInitedBothChamp();
}

void SinglePlayModeManager::BeginOpponentTurn() {
  // The handle is kept so that OnOpponentTurnEnd can stop a wait that is still running.
  if (opponentController) waitingForDraw_ = Match().StartRoutine(ActAfterDraw());
}

Routine SinglePlayModeManager::ActAfterDraw() {
  co_await Until([this] { return CanAct(); });
  opponentController->BeginAction();
}

void SinglePlayModeManager::OnOpponentTurnEnd() {
  // Stopped before the controller is told, so BeginAction cannot follow OnEndTurn for the same
  // turn.
  waitingForDraw_.Stop();
  if (opponentController) opponentController->OnEndTurn();
}

SinglePlayModeManager::Cards SinglePlayModeManager::GetAllHandCards(HandsCardType type) const {
  return Filtered(Match().hand(kComputer).cards(), [type](const Ref<Card>& card) {
    return type == HandsCardType::Any || type == TypeOf(*card->myCardData);
  });
}

SinglePlayModeManager::Cards SinglePlayModeManager::GetUsableCard(HandsCardType type) const {
  return Filtered(GetAllHandCards(type), IsUsable);
}

SinglePlayModeManager::Cards SinglePlayModeManager::GetUnusableCard(HandsCardType type) const {
  return Filtered(GetAllHandCards(type), std::not_fn(IsUsable));
}

SinglePlayModeManager::Pawns SinglePlayModeManager::GetAttackPawn() const {
  return Filtered(Match().board->GetPawns(kComputer),
                  [](const Ref<Pawn>& pawn) { return pawn->GetCanAtk(); });
}

SinglePlayModeManager::Targets SinglePlayModeManager::GetAttackPawnObj() const {
  Targets objects;
  for (const Ref<Pawn>& pawn : GetAttackPawn()) objects.push_back(pawn->node());
  return objects;
}

SinglePlayModeManager::Pawns SinglePlayModeManager::GetUsablePawn() const {
  return Filtered(Match().board->GetPawns(kComputer),
                  [](const Ref<Pawn>& pawn) { return pawn->GetCanAtk() || CanUseActiveSkill(*pawn); });
}

bool SinglePlayModeManager::CanAct() const { return GameSceneMgr::instance && Match().CanAct(kComputer); }

// In the computer's turn this is StartTurn until its opening draw is done, then PlayerAction until
// turnEnded is set. After that, and throughout the player's turn and the end of the game, it is
// EndTurn; before the first turn it is None.
SinglePlayModeManager::PlayerTurnState SinglePlayModeManager::opponentTurnState() const {
  using State = GameSceneMgr::GameState;
  if (!GameSceneMgr::instance) return PlayerTurnState::None;
  const GameSceneMgr& match = Match();
  if (match.myGameState == State::EnemyTurn && !match.turnEnded)
    return match.isStartDrawn[kComputer] ? PlayerTurnState::PlayerAction : PlayerTurnState::StartTurn;
  const bool hasBegun = match.myGameState == State::EnemyTurn || match.myGameState == State::MyTurn ||
                        match.myGameState == State::EndGame;
  return hasBegun ? PlayerTurnState::EndTurn : PlayerTurnState::None;
}

bool SinglePlayModeManager::MayMove(std::string_view move) const {
  if (CanAct()) return true;
  // Only a move in the player's turn is logged. One that comes while the computer's own turn is
  // busy is refused silently.
  if (GameSceneMgr::instance && Match().myGameState == GameSceneMgr::GameState::MyTurn)
    LogWarning("[SinglePlayModeManager] The computer tried {} in the player's turn", move);
  return false;
}

// Looking the card up in the fresh list proves at once that it is in the computer's hand, is of
// the right kind and can be played now.
bool SinglePlayModeManager::CanPlay(const Ref<Card>& card, HandsCardType type) const {
  return MayMove("a card") && std::ranges::count(GetUsableCard(type), card) > 0;
}

bool SinglePlayModeManager::PutHandCardIntoManaBar(Ref<Card> card) {
  // The card need not be playable, only in the hand.
  if (!MayMove("a gem") || !CanAddMana(kComputer) || !Match().hand(kComputer).IsContainCard(card))
    return false;
  plays::AddMana(*card);
  return true;
}

bool SinglePlayModeManager::UseMagicCard(Ref<Card> card, const Targets& targets) {
  // As for the player, a spell that asks for a target is not cast at nothing.
  if (!CanPlay(card, HandsCardType::Magic) || (card->needTargetsBeforeUse && targets.empty())) return false;
  plays::UseMagicCard(*card, targets);
  return true;
}

bool SinglePlayModeManager::SummonPawnByCard(Ref<Card> card, int slot, const Targets& targets) {
  if (!CanPlay(card, HandsCardType::Minion) || !HasRoomForPawn(kComputer)) return false;
  // The slot is brought into range: with three pawns on the board, 7 becomes 3 and -1 becomes 0.
  plays::SummonPawn(*card, targets, std::clamp(slot, 0, Match().board->GetPawnCount(kComputer)));
  return true;
}

bool SinglePlayModeManager::EvolvePawn(Ref<Card> card, const Targets& targets) {
  // isMine is seen from the player's side, so the computer's own pawns are those where it is
  // false.
  const auto isOwnPawn = [](const Ref<Node>& target) {
    return target && target->Get<Pawn>() && !target->Get<Pawn>()->isMine;
  };
  // The empty test is needed because all_of is true for an empty list.
  if (!CanPlay(card, HandsCardType::Evolve) || targets.empty() || !std::ranges::all_of(targets, isOwnPawn)) {
    return false;
  }
  plays::EvolvePawn(*card, targets);
  return true;
}

bool SinglePlayModeManager::UsePawnActiveSkill(Ref<Pawn> pawn, const Targets& targets) {
  if (!MayMove("an active skill") || !pawn || pawn->isMine || !CanUseActiveSkill(*pawn)) return false;
  plays::UseActiveSkill(*pawn, targets);
  return true;
}

bool SinglePlayModeManager::CreatureAttack(Ref<Pawn> attacker, Ref<Creature> target) {
  // An attacker outside the list, null included, is refused here, before the next line
  // dereferences it.
  if (!MayMove("an attack") || std::ranges::count(GetAttackPawn(), attacker) == 0) return false;
  if (std::ranges::count(Match().board->GetAttackableTargets(*attacker), target) == 0) return false;
  plays::Attack(*attacker, *target);
  return true;
}

// Only while the computer's turn runs: a late call must not end the player's turn.
void SinglePlayModeManager::OpponentEndTurn() {
  if (Match().myGameState == GameSceneMgr::GameState::EnemyTurn && !Match().IsMyTurn())
    Match().EndTurnOnClick();
}

}  // namespace gemward
