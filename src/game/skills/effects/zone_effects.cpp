/*
 * Moves cards between graveyards, decks, hands, shields and mana by calls to the match. Where
 * cards travel, the call is made in FollowUp, or in the Move that the RepeatedMove classes supply
 * without reading an amount themselves. Recharging, spending and opening the mana zone are done in
 * Play instead, which both clients run. AddZoneEffects ties the classes to their actions with the
 * parameter order that they rely on.
 */
#include <climits>

#include "game/board/champion.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/skills/effects/effect_table.h"

// Cards that move in and out of graveyards, shields and mana, and the mana of the turn.
namespace gemward {
namespace {

// ---- Graveyards

class GraveyardToDeck : public Skill {
 protected:
  // The cards come from the owner's graveyard in every case; the side given is that of the deck
  // that receives them.
  void Put(int amount, Side deck, DeckPosition position) const {
    match().AddSpecificGraveyardCardToDeckByID(deck, PickMatching(owner(), Zone::Graveyard, amount),
                                               position);
  }
};

class PutGraveyardToDeckByCategory : public GraveyardToDeck {
  void FollowUp() override { Put(Number(0), owner(), DeckPosition::Random); }
};

class PutGraveyardToTopDeckByCategory : public GraveyardToDeck {
  void FollowUp() override { Put(Number(0), owner(), DeckPosition::Top); }
};

class PutGraveyardToEnemyDeckByCategory : public GraveyardToDeck {
  void FollowUp() override { Put(Number(0), opponent(), DeckPosition::Random); }
};

class PutAllGraveyardToDeckByCategory : public GraveyardToDeck {
  // PickMatching stops when no matching card is left, so the largest int takes them all.
  void FollowUp() override { Put(INT_MAX, owner(), DeckPosition::Random); }
};

class PutGraveyardToHandByCategory : public Skill {
  void FollowUp() override {
    // Position 0 is the amount; OverridesAt(1) reads attack, health and cost from positions 1, 2
    // and 3.
    match().AddSpecificGraveyardCardToHandByID(owner(), PickMatching(owner(), Zone::Graveyard, Number(0)),
                                               OverridesAt(1));
  }
};

class PutEnemyGraveyardToMyHandByCategory : public Skill {
  void FollowUp() override {
    match().AddSpecificGraveyardCardToHandByID(owner(), PickMatching(opponent(), Zone::Graveyard, Number(0)));
  }
};

// ---- Shields

class BreakShield : public RepeatedMove {
  void Move() override { match().PutShieldToHand(owner(), /*isShieldExplode=*/true); }
};

class BreakEnemyShield : public RepeatedMove {
  void Move() override { match().PutShieldToHand(opponent(), /*isShieldExplode=*/true); }
};

// Of the last champion among the targets.
class BreakShieldByChoosing : public RepeatedMove {
  void Move() override {
    // The rules admit only champions and DropUnfitTargets has removed everything else, so a list
    // that is not empty has a last champion.
    if (!targets_.empty())
      match().PutShieldToHand(TargetsAs<Champion>().back()->side(), /*isShieldExplode=*/true);
  }
};

class ReturnShieldToHand : public RepeatedMove {
  // The same call as for breaking a shield, but with isShieldExplode false.
  void Move() override { match().PutShieldToHand(owner(), /*isShieldExplode=*/false); }
};

class PutShieldToGraveyard : public RepeatedMove {
  void Move() override { match().DestroyShield(owner()); }
};

class PutEnemyShieldToGraveyard : public RepeatedMove {
  void Move() override { match().DestroyShield(opponent()); }
};

// Only for the player at the acting client.
class ExchangeShieldWithCardInHand : public RepeatedMove {
  void Move() override {
    if (IsMine(owner())) match().RandomExchangeShieldWithHand(owner());
  }
};

class DrawCardToShield : public RepeatedMove {
  Routine Play() override { return ShowEffect({match().champion(owner()).node()}); }
  void Move() override { match().DrawAndAddToShield(owner()); }
};

class DrawCardToShieldByCategory : public Skill {
  Routine Play() override { return ShowEffectOnDeck(kLongPause); }
  void FollowUp() override {
    // Picked after the effect has been shown. From a deck that may not be shuffled the topmost
    // matching cards are taken, otherwise random ones.
    match().DrawAndAddToShieldByIndex(PickMatching(owner(), Zone::Deck, Number(0)));
  }
};

class PutGraveyardToShieldByCategory : public Skill {
  void FollowUp() override {
    match().AddSpecificGraveyardCardToShieldByID(PickMatching(owner(), Zone::Graveyard, Number(0)));
  }
};

// ---- Mana

// The newest gems go first.
class RemoveMana : public Skill {
 protected:
  // The one thing that RemoveEnemyMana changes; picking and removal stay shared.
  virtual Side victim() const { return owner(); }

 private:
  void FollowUp() override {
    CardPicks picks(victim(), Zone::Mana);
    // Takes the last of what remains each time. From gems a, b and c, an amount of 2 takes c, then
    // b. An amount of 5 takes all three, as the loop also ends when nothing remains.
    while (picks.size() < Number(0) && !picks.remaining().empty())
      picks.PickAt(static_cast<int>(picks.remaining().size()) - 1);
    match().RemoveMultipleMana(picks);
  }
};

class RemoveEnemyMana : public RemoveMana {
  Side victim() const override { return opponent(); }
};

class GainMana : public Skill {
  void FollowUp() override {
    // The id is at position 0 and the amount at 1; an amount of 0 adds nothing. These gems arrive
    // unusable, unlike those that PutGraveyardToManaByCategory adds.
    for (int i = 0; i < Number(1); ++i) match().AddManaByCardId(owner(), Text(0), /*isUsable=*/false);
  }
};

class ManaCharger : public Skill {
  void FollowUp() override { match().ManaCharger(owner(), use().cardId); }
};

class PutGraveyardToManaByCategory : public RepeatedMove {
  void Move() override {
    // Chosen anew in each Move, so the categories are applied to the graveyard as it stands then.
    // An empty id means that nothing matches, and that Move does nothing.
    const std::string cardId = AnyMatching(owner(), Zone::Graveyard);
    if (!cardId.empty()) match().AddManaByCardIdFromGraveyard(owner(), cardId, /*isUsable=*/true);
  }
};

class ReturnManaCardToHandByCategory : public Skill {
  void FollowUp() override {
    match().AddSpecificManaCardToHandByID(PickMatching(owner(), Zone::Mana, Number(0)), OverridesAt(1));
  }
};

class RechargeMana : public Skill {
  Routine Play() override {
    match().info(owner()).RechargeMana(Number(0));
    // Nothing is awaited, but co_return is what makes this a coroutine and so gives the caller its
    // Routine.
    co_return;
  }
};

class SpendAllMana : public Skill {
  Routine Play() override {
    SpendAllUsableMana();
    co_return;
  }
};

// For whoever has the turn.
class OpenManaZone : public Skill {
  Routine Play() override {
    // Neither line names a side: both act on the match itself, not on one player's info.
    match().manazone->OpenBlackHoleFromClose();
    match().canAddMana = true;
    co_return;
  }
};

}  // namespace

void AddZoneEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules amount = Rules().Taking({Amount});
  const Rules matching = amount.ByCategory();
  // Amount stays at position 0 and the three stats take 1 to 3, to agree with OverridesAt(1) in
  // the two classes that use these rules.
  const Rules toHand = matching.Taking({Amount, Stat, Stat, Stat});

  table.Add<PutGraveyardToDeckByCategory>(A::PutGraveyardToDeckByCategory, matching);
  table.Add<PutGraveyardToTopDeckByCategory>(A::PutGraveyardToTopDeckByCategory, matching);
  table.Add<PutGraveyardToEnemyDeckByCategory>(A::PutGraveyardToEnemyDeckByCategory, matching);
  // Takes no Amount, since the class asks for every matching card.
  table.Add<PutAllGraveyardToDeckByCategory>(A::PutAllGraveyardToDeckByCategory, Rules().ByCategory());
  table.Add<PutGraveyardToHandByCategory>(A::PutGraveyardToHandByCategory, toHand);
  table.Add<PutEnemyGraveyardToMyHandByCategory>(A::PutEnemyGraveyardToMyHandByCategory, matching);

  table.Add<BreakShield>(A::BreakShield, amount);
  table.Add<BreakEnemyShield>(A::BreakEnemyShield, amount);
  // With random selection Pick::One leaves a single champion, so the last of the list is the one
  // that was drawn.
  table.Add<BreakShieldByChoosing>(A::BreakShieldByChoosing,
                                   Rules(Targets::Champions, Pick::One).Taking({Amount}));
  table.Add<ReturnShieldToHand>(A::ReturnShieldToHand, amount);
  table.Add<PutShieldToGraveyard>(A::PutShieldToGraveyard, amount);
  table.Add<PutEnemyShieldToGraveyard>(A::PutEnemyShieldToGraveyard, amount);
  table.Add<ExchangeShieldWithCardInHand>(A::ExchangeShieldWithCardInHand, amount);
  table.Add<DrawCardToShield>(A::DrawCardToShield, amount);
  table.Add<DrawCardToShieldByCategory>(A::DrawCardToShieldByCategory, matching);
  table.Add<PutGraveyardToShieldByCategory>(A::PutGraveyardToShieldByCategory, matching);

  table.Add<RemoveMana>(A::RemoveMana, amount.WithInsight());
  table.Add<RemoveEnemyMana>(A::RemoveEnemyMana, amount.WithInsight());
  // The id comes first here, so the amount is read from position 1 and not from 0 as in the other
  // mana effects.
  table.Add<GainMana>(A::GainMana, Rules().Taking({CardId, Amount}));
  table.Add<ManaCharger>(A::ManaCharger);
  table.Add<PutGraveyardToManaByCategory>(A::PutGraveyardToManaByCategory, matching);
  table.Add<ReturnManaCardToHandByCategory>(A::ReturnManaCardToHandByCategory, toHand);
  table.Add<RechargeMana>(A::RechargeMana, amount.WithInsight());
  table.Add<SpendAllMana>(A::SpendAllMana);
  table.Add<OpenManaZone>(A::OpenManazone);
}

}  // namespace gemward
