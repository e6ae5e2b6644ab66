#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace gemward {

class Card;
class Creature;
class OpponentController;
class Pawn;
class SinglePlayRoomData;

// Hosts the computer opponent of an offline match: it sets up its controller, frames its turns, and is the
// way by which every bot and script looks at its side and moves.
class SinglePlayModeManager : public Component {
 public:
  enum class HandsCardType { Magic, Evolve, Minion, Any };
  enum class PlayerTurnState { None, StartTurn, PlayerAction, EndTurn };
  using Cards = std::vector<Ref<Card>>;
  using Pawns = std::vector<Ref<Pawn>>;
  using Targets = std::vector<Ref<Node>>;

  static inline Instance<SinglePlayModeManager> instance;

  // The battle scene calls these.
  Routine ReadySceneResource();
  void OnInitedBothChamp();
  void BeginOpponentTurn();
  void OnOpponentTurnEnd();
  // Each shows a story room's dialogue for that moment, and pauses the room until it is over.
  void OnBeforeChampIntroStart() const;
  void OnBeforeWinGameAnim() const;
  void OnBeforeShowWinResultAnim() const;

  // In hand order, and in board order.
  Cards GetAllHandCards(HandsCardType type) const;
  Cards GetUsableCard(HandsCardType type) const;
  Cards GetUnusableCard(HandsCardType type) const;
  Pawns GetAttackPawn() const;
  Targets GetAttackPawnObj() const;
  // Those that can attack or use an active skill.
  Pawns GetUsablePawn() const;

  // Its turn is running and the last move has played out.
  bool CanAct() const;
  // Where the computer's turn stands, read from the match: before its draw, after it, or over.
  PlayerTurnState opponentTurnState() const;
  // Each begins a move, or gives false and does nothing unless it can act and the rules allow the move.
  bool PutHandCardIntoManaBar(Ref<Card> card);
  bool UseMagicCard(Ref<Card> card, const Targets& targets);
  // A slot beyond the row's end is the end.
  bool SummonPawnByCard(Ref<Card> card, int slot, const Targets& targets);
  bool EvolvePawn(Ref<Card> card, const Targets& targets);
  bool UsePawnActiveSkill(Ref<Pawn> pawn, const Targets& targets);
  bool CreatureAttack(Ref<Pawn> attacker, Ref<Creature> target);
  // This one need not wait for the last move.
  void OpponentEndTurn();

  std::shared_ptr<SinglePlayRoomData> storyScriptData;
  Ref<OpponentController> opponentController;

 private:
  void Awake() override { instance = this; }
  Routine ActAfterDraw();
  bool CanPlay(const Ref<Card>& card, HandsCardType type) const;
  // CanAct, and a warning for a move tried in the player's turn, which no bot should try.
  bool MayMove(std::string_view move) const;

  RoutineHandle waitingForDraw_;
};

}  // namespace gemward
