/*
 * Draws cards from a deck or sends them from it to the graveyard or the mana zone. Most of the
 * classes act in FollowUp or, when derived from RepeatedMove, in Move, which deals with a single
 * card. Play is overridden only where something must come first, such as an effect on the deck.
 * The drawing itself is left to DrawCards and the match, so what is decided here is whose deck,
 * how many cards and which.
 */
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/effects/effect_table.h"
#include "game/ui/effects/vfx_manager.h"

// Cards that leave a deck: drawn, or milled into the graveyard.
namespace gemward {
namespace {

class Draw : public Skill {
  Routine Play() override { return ShowEffectOnDeck(); }
  void FollowUp() override { DrawCards(owner(), Number(0)); }
};

class EnemyDraw : public Skill {
  void FollowUp() override { DrawCards(opponent(), Number(0)); }
};

class DrawAmountAsEnemy : public Skill {
  void FollowUp() override {
    // With 5 cards in the enemy hand and 2 in the owner's, the number is 3. It is zero or negative
    // when the owner holds as many or more.
    DrawCards(owner(), match().hand(opponent()).totalCard() - match().hand(owner()).totalCard());
  }
};

class DrawByNumOfFollowers : public Skill {
  void FollowUp() override {
    // Both words work by exclusion: a pawn is left out only if the word names the opposite of what
    // it is. "friendly" with "damaged" counts the owner's damaged pawns, and "all" leaves out
    // none.
    DrawCards(owner(), std::ranges::count_if(board().GetAllPawns(), [this](const Ref<Pawn>& pawn) {
                return Text(0) != (pawn->side() == owner() ? "enemy" : "friendly") &&
                       Text(1) != (pawn->CheckIsDamaged() ? "non-damaged" : "damaged");
              }));
  }
};

class DrawSpell : public RepeatedMove {
  void Move() override { match().DrawSpellFromDeck(owner()); }
};

class DrawSpecificCardByBattlefield : public RepeatedMove {
  // The target only supplies the card id; the card itself comes from the owner's deck.
  void Move() override { match().DrawSpecificCardFromDeck(owner(), FirstTargetCardId(), /*isRandom=*/false); }
};

class DrawSpecificCardByCategory : public RepeatedMove {
  Routine Play() override { return ShowEffectOnDeck(kLongPause); }
  void Move() override {
    // The id is chosen again for each move, from the deck as the earlier moves have left it.
    match().DrawSpecificCardFromDeck(owner(), AnyMatching(owner(), Zone::Deck), Flag(1));
  }
};

class DrawAndAddToMana : public RepeatedMove {
  void Move() override { match().DrawAndAddMana(owner()); }
};

class PutTopDeckToGraveyard : public RepeatedMove {
  Routine Play() override { return ShowEffectOnDeck(); }
  void Move() override { match().DrawAndAddToGraveyard(owner()); }
};

// Its effect plays on each card as it is discarded.
class PutEnemyTopDeckToGraveyard : public RepeatedMove {
  Routine Play() override {
    // The override is set in Play, ahead of the moves that discard. Without a template the hand
    // keeps the one it has.
    if (const Template effect = VFXManager::instance->GetSkillVFXTemplate(data().effectName))
      match().hand(opponent()).overrideCardDiscardVFX = effect;
    co_return;
  }
  void Move() override { match().DrawAndAddToGraveyard(opponent()); }
};

}  // namespace

void AddDrawEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules amount = Rules().Taking({Amount});

  table.Add<Draw>(A::Draw, amount);
  table.Add<EnemyDraw>(A::EnemyDraw, amount);
  table.Add<DrawAmountAsEnemy>(A::DrawAmountAsEnemy);
  // One word list serves both parameters, and "all" is valid for either.
  table.Add<DrawByNumOfFollowers>(
      A::DrawByNumOfFollowers,
      Rules().Taking({Word, Word}).Words({"friendly", "enemy", "damaged", "non-damaged", "all"}));
  table.Add<DrawSpell>(A::DrawSpell, amount);
  table.Add<DrawSpecificCardByBattlefield>(A::DrawSpecificCardByBattlefield,
                                           Rules(Targets::Pawns, Pick::First).Taking({Amount}));
  table.Add<DrawSpecificCardByCategory>(A::DrawSpecificCardByCategory,
                                        Rules().Taking({Amount, Flag}).ByCategory());
  // The action has a different name from the class that carries it out.
  table.Add<DrawAndAddToMana>(A::AddTopDeckCardToMana, amount);
  table.Add<PutTopDeckToGraveyard>(A::PutTopDeckToGraveyard, amount.WithInsight());
  table.Add<PutEnemyTopDeckToGraveyard>(A::PutEnemyTopDeckToGraveyard, amount.WithInsight());
}

}  // namespace gemward
