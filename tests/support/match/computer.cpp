#include "game/ai/single_play_mode_manager.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/match/play/play_rules.h"
#include "support/match/player.h"
#include "support/world.h"

namespace gemward {
namespace {

// A move that the host refuses comes to nothing, as a person's does.
class Computer : public Player {
 public:
  explicit Computer(Client& client) : client_(client) {}

  void Play(Card& card, const Targets& targets, std::optional<int> slot) override {
    if (card.myCardData->cardType == CardData::Type::Magic) {
      host().UseMagicCard(card, targets);
    } else if (IsEvolveCard(*card.myCardData)) {
      host().EvolvePawn(card, targets);
    } else {
      host().SummonPawnByCard(card, slot.value_or(std::numeric_limits<int>::max()), targets);
    }
  }
  void AddMana(Card& card) override { host().PutHandCardIntoManaBar(card); }
  void Attack(Pawn& attacker, Node& target) override {
    host().CreatureAttack(attacker, target.Get<Creature>());
  }
  void UseActive(Pawn& pawn, const Targets& targets) override { host().UsePawnActiveSkill(pawn, targets); }
  void UseChampionSkill(const Targets&) override { throw HarnessError("the computer has no champion skill"); }
  void EndTurn() override { host().OpponentEndTurn(); }

 private:
  SinglePlayModeManager& host() {
    client_.Use();
    return *SinglePlayModeManager::instance;
  }

  Client& client_;
};

}  // namespace

std::unique_ptr<Player> MakeComputer(Client& client) { return std::make_unique<Computer>(client); }

}  // namespace gemward
