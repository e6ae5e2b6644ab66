/*
 * Turns a computer player's moves into calls on the single player match, with no pointer input.
 * Cards, attacks and the end of a turn go to the match's manager through host(), while the
 * champion skill checks for itself whether it may act.
 */
#include "game/ai/single_play_mode_manager.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/match/play/play_rules.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_manager.h"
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
      // A missing slot becomes the largest int, beyond every real one, so that the minion lands at
      // the right end as Seat::Play promises.
      host().SummonPawnByCard(card, slot.value_or(std::numeric_limits<int>::max()), targets);
    }
  }
  void AddMana(Card& card) override { host().PutHandCardIntoManaBar(card); }
  void Attack(Pawn& attacker, Node& target) override {
    host().CreatureAttack(attacker, target.Get<Creature>());
  }
  void UseActive(Pawn& pawn, const Targets& targets) override { host().UsePawnActiveSkill(pawn, targets); }
  // Without targets, the skill makes its own choice for the computer.
  void UseChampionSkill(const Targets& targets) override {
    // The managers below are reached without host(), so the client has to be made current here
    // first.
    client_.Use();
    ChampSkill& skill = ChampSkillManager::instance->skill(Side::Enemy);
    if (!host().CanAct() || !skill.IsUsable()) return;
    if (targets.empty()) return skill.GetTargets();
    ActionManager::instance->OnActionUseChampSkill(skill, {targets});
  }
  void EndTurn() override { host().OpponentEndTurn(); }

 private:
  // Looked up afresh for each move, because the instance belongs to whichever client is current.
  SinglePlayModeManager& host() {
    client_.Use();
    return *SinglePlayModeManager::instance;
  }

  Client& client_;
};

}  // namespace

// The player keeps only a reference, so the client must outlive it.
std::unique_ptr<Player> MakeComputer(Client& client) { return std::make_unique<Computer>(client); }

}  // namespace gemward
