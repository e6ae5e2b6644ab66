/*
 * Plays random legal moves through a person's pointer input and answers the choices that the game
 * then puts up. Move starts cards and skills without targets, so a panel may open; IsAsked notices
 * it, CanMove stays false meanwhile, and Answer picks something from what is offered. All choices
 * draw from `random_`, so a change in the number or order of draws changes every later move of a
 * seeded match.
 */
#include "support/match/random_player.h"

#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_row.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/play/play_rules.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "support/match/table.h"
#include "support/world.h"

namespace gemward {
namespace {

// Drawn anew at each move, so about 74% of turns would get past ten moves without it (0.97 to the
// tenth power).
constexpr float kEarlyEndChance = 0.03f;
constexpr float kAddManaChance = 0.8f;
constexpr Vec2 kBareCorner{5, 5};
constexpr double kPauseAfterTap = 0.5;

DimSelectingPanel& TargetPanel() { return *GameSceneMgr::instance->playerController->dimSelectingPanel; }

}  // namespace

bool RandomPlayer::IsAsked() {
  client_.Use();
  const GameSceneMgr* match = GameSceneMgr::instance.get();
  return match && !match->HasEnded() &&
         (TargetPanel().isSelectingTarget() || match->selectCardPanel->isSelecting());
}

// Needs a match to be there, which IsAsked has established when it returns true.
void RandomPlayer::Answer() {
  client_.Use();
  const Ref<SelectCardPanel> picker = GameSceneMgr::instance->selectCardPanel;
  if (TargetPanel().takesTaps()) {
    std::vector<Ref<Node>> targets = TargetPanel().choice().targets;
    if (TargetPanel().choice().canChooseHand) targets.push_back(TargetPanel().myHandAreaHighlight);
    // A tap on nothing gives up a choice that offers nothing.
    client_.Tap(targets.empty() ? Spot(kBareCorner) : Spot(random_.Pick(targets)));
  } else if (picker->isSelecting()) {
    const Ref<CardRow> row = picker->node().GetInChildren<CardRow>();
    // Clamped to the row, which must hold a card: at index 0 a draw of -1 stays at 0.
    const int index =
        std::clamp(row->currIndex() + random_.Range(-1, 2), 0, static_cast<int>(row->cards().size()) - 1);
    client_.Tap(row->cards().at(index));
    client_.world().Run(kPauseAfterTap);
    const Ref<Node> confirm = client_.Find("SelectCardPanel/ConfirmButton");
    // If the button is missing or covered, nothing is confirmed and a later call tries again.
    if (const auto point = confirm ? client_.ReachablePoint(*confirm) : std::nullopt) client_.Tap(*point);
  }
  // Time moves on even when nothing could be tapped, so a caller that repeats this gets past a
  // panel that is still opening.
  client_.world().Step();
}

bool RandomPlayer::CanMove() {
  client_.Use();
  return CanActOn(client_, Side::Mine) && !IsAsked();
}

void RandomPlayer::Move() {
  client_.Use();
  const GameSceneMgr& match = *GameSceneMgr::instance;
  // True only at the first move of a round: with `turn_` 3 in round 4, exchange returns 3 and
  // stores 4, and the next call compares 4 with 4. Mana is thus considered once a round, even if
  // the chance fails.
  if (std::exchange(turn_, match.GetRoundNum()) != match.GetRoundNum()) {
    const auto& hand = match.hand(Side::Mine).cards();
    if (CanAddMana(Side::Mine) && !hand.empty() && random_.Value() < kAddManaChance) {
      return person_->AddMana(*random_.Pick(hand));
    }
  }
  const std::vector<Action> moves = LegalMoves();
  if (moves.empty() || IsTurnRunningOut(client_) || random_.Value() < kEarlyEndChance)
    return person_->EndTurn();
  random_.Pick(moves)();
}

// The moves hold their own references to cards and pawns, and an attack draws its target only once
// it is picked.
std::vector<Action> RandomPlayer::LegalMoves() {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  const Board& board = *match.board;
  std::vector<Action> moves;
  for (const Ref<Card>& card : match.hand(Side::Mine).cards()) {
    // Drawn for unplayable cards too, so the number of draws here depends on the size of the hand
    // alone.
    const int slot = random_.Range(0, board.GetPawnCount(Side::Mine) + 1);
    if (CanPlayCard(*card)) moves.emplace_back([=, this] { person_->Play(*card, {}, slot); });
  }
  for (const Ref<Pawn>& pawn : board.GetPawns(Side::Mine)) {
    if (CanUseActiveSkill(*pawn)) moves.emplace_back([=, this] { person_->UseActive(*pawn, {}); });
    const auto targets = board.GetAttackableTargets(*pawn);
    if (!pawn->GetCanAtk() || targets.empty()) continue;
    moves.emplace_back([=, this] { person_->Attack(*pawn, random_.Pick(targets)->node()); });
  }
  const ChampSkill& skill = ChampSkillManager::instance->skill(Side::Mine);
  if (skill.IsUsable() && !skill.champSkillButton->isPassive)
    moves.emplace_back([this] { person_->UseChampionSkill({}); });
  return moves;
}

}  // namespace gemward
