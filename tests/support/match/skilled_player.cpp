/*
 * Turns the choices of the game's bot logic into a person's gestures on one client. Each Move asks
 * the profile for its next action while the logic is seated on this side, and Begin makes the
 * gesture for it. Begin also hands back a check, which the next Move of the same turn runs to tell
 * the profile how that action went. A change of round number starts the count of moves and the
 * pending check afresh.
 */
#include "support/match/skilled_player.h"

#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_seat.h"
#include "game/ai/bot/card_actions.h"
#include "game/ai/bot/card_metadata.h"
#include "game/ai/bot/champ_skill_actions.h"
#include "game/ai/bot/pawn_attack.h"
#include "game/board/creature.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "support/match/table.h"
#include "support/world.h"

namespace gemward {
namespace {

// More moves than any turn can hold: the logic has chosen a move that the game does not take.
constexpr int kMostMovesInATurn = 40;
// The longest while to think, which also varies what the turn's start time shuffles.
constexpr int kMostSecondsToThink = 8;

bool Made() { return true; }

}  // namespace

SkilledPlayer::SkilledPlayer(Client& client, const bot::BotPlayProfile& profile,
                             std::shared_ptr<bot::DeckMetadata> metadata, uint64_t seed)
    : client_(client),
      person_(MakePerson(client)),
      profile_(profile.Clone()),
      chooser_(client, seed),
      random_(seed) {
  // The metadata goes to the clone, so the caller's profile stays as it was.
  profile_->deckMetadata = std::move(metadata);
}

SkilledPlayer::~SkilledPlayer() = default;

bool SkilledPlayer::CanMove() { return chooser_.CanMove(); }

void SkilledPlayer::Move() {
  client_.Use();
  const GameSceneMgr& match = *GameSceneMgr::instance;
  if (turn_ != match.GetRoundNum()) {
    client_.world().Run(random_.Range(0, kMostSecondsToThink + 1));
    // Other clients may have run meanwhile, so this one is made current again before its
    // singletons are read.
    client_.Use();
  }
  bot::ActionBase* action = nullptr;
  {
    // The seat lasts to the end of this block, so it covers the calls into the logic but not the
    // gestures below.
    const bot::SeatedOn seat(Side::Mine);
    // The exchange stores the new round and yields the old one: with turn_ 3 in round 4 this
    // branch is taken, and the next Move in round 4 goes to the other.
    if (std::exchange(turn_, match.GetRoundNum()) != match.GetRoundNum()) {
      movesThisTurn_ = 0;
      lastMoveMade_ = nullptr;
      profile_->OnTurnStart();
    } else if (lastMoveMade_) {
      // The check is taken out before it runs, so no outcome is reported twice.
      profile_->OnActionEnd(std::exchange(lastMoveMade_, nullptr)());
    }
    // After 40 moves the 41st call asks for no action and ends the turn.
    if (!IsTurnRunningOut(client_) && movesThisTurn_ < kMostMovesInATurn) action = profile_->NextAction();
  }
  if (!action) return person_->EndTurn();
  ++movesThisTurn_;
  lastMoveMade_ = Begin(*action);
}

std::function<bool()> SkilledPlayer::Begin(bot::ActionBase& action) {
  if (const auto* mana = dynamic_cast<bot::AddManaAction*>(&action)) {
    person_->AddMana(*mana->_selectedCard);
    return Made;
  }
  if (const auto* spell = dynamic_cast<bot::CastSpellAction*>(&action)) {
    person_->Play(*spell->selectedCard, spell->selectedTargetGO, std::nullopt);
    return Made;
  }
  if (const auto* minion = dynamic_cast<bot::SummonReleaseAction*>(&action)) {
    // Only a summon passes a place on the board.
    const bool isSummon = minion->actionType == bot::SummonReleaseAction::ActionType::Summon;
    person_->Play(*minion->_selectedCard, bot::NodesOf(minion->_selectedTarget),
                  isSummon ? std::optional(minion->_placeIndex) : std::nullopt);
    return Made;
  }
  if (const auto* attack = dynamic_cast<bot::PawnAttack*>(&action)) {
    person_->Attack(*attack->_attacker, attack->_target->node());
    return Made;
  }
  // A champion skill of neither kind below is used with no targets.
  if (dynamic_cast<bot::UseChampSkillAction*>(&action)) {
    Player::Targets targets;
    if (const auto* commander = dynamic_cast<bot::UseCommanderSkillAction*>(&action)) {
      if (commander->_selectedTarget) targets.push_back(commander->_selectedTarget->node());
    } else if (const auto* copy = dynamic_cast<bot::UseCopyPawnSkillAction*>(&action)) {
      if (copy->target) targets.push_back(copy->target->node());
    }
    person_->UseChampionSkill(targets);
    // A skill that finds nothing to do is passed over, as the computer's is.
    return [this] {
      client_.Use();
      return ChampSkillManager::instance->skill(Side::Mine).usedThisTurn;
    };
  }
  throw HarnessError("the player cannot make a move of this kind");
}

}  // namespace gemward
