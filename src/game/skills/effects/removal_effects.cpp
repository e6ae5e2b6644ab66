/*
 * Takes pawns off the board without a death and sends their cards to a hand, deck, mana zone or
 * shields. The shared Play lifts the pawns, starts one overlapping flight per pawn and waits for
 * them all; each subclass's Send does the move for its zone. The onLeave call it hands over
 * removes the pawn as the card sets off, so what is needed from the pawn later has to be read
 * before. Hand ids and deck moves are settled in Decide, ahead of Play.
 */
#include <set>
#include <string>

#include "engine/motion/animator.h"
#include "game/board/pawn.h"
#include "game/cards/deck/deck.h"
#include "game/cards/deck/deck_stack.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_move.h"
#include "game/skills/effects/effect_table.h"

// Pawns that leave the board for another zone without dying. What arrives there is their card as printed.
namespace gemward {
namespace {

class PawnRemoval : public Skill {
 protected:
  struct Departure {
    Ref<Pawn> pawn;
    // Counts the pawns actually sent, so it has no gaps if one has gone in the meantime.
    size_t index;
    Vec3 start;
    float delay;
    Action onLeave;  // to be called as the card sets off
  };

  virtual bool ShowsEffect() const { return false; }
  // Sends the pawn's card on its way, and lasts until it has arrived.
  virtual Routine Send(Departure departure) = 0;

 private:
  static constexpr float kRiseSeconds = 0.5f;
  static constexpr float kSecondsBetweenCards = 0.2f;

  Routine Play() override {
    if (ShowsEffect()) co_await ShowEffect(targets_);
    const std::vector<Ref<Pawn>> pawns = TargetsAs<Pawn>();
    if (pawns.empty()) co_return;
    // All pawns are triggered before the single wait, so they rise together.
    for (const Ref<Pawn>& pawn : pawns) pawn->pawnAnimator->SetTrigger("Return");
    co_await Seconds(kRiseSeconds);

    std::vector<RoutineHandle> flights;
    for (const Ref<Pawn>& pawn : pawns) {
      // A pawn may have gone during the wait; it gets no flight and uses up no index or delay.
      if (!pawn) continue;
      const size_t index = flights.size();
      // Started without waiting, so that the flights overlap. The delay staggers them: the third
      // card has index 2 and sets off 0.4 seconds after the first.
      flights.push_back(SkillManager::instance->StartRoutine(
          Send({pawn, index, pawn->pawnAnimator->node().position(),
                kSecondsBetweenCards * static_cast<float>(index),
                WhileAlive(pawn, [pawn] { pawn->RemoveWithoutSkillTrigger(); })})));
    }
    // Waits for each in turn, so the skill lasts as long as its slowest flight.
    for (const RoutineHandle& flight : flights) co_await flight;
    co_await Settle(0);
  }
};

// The acting client numbers the new hand cards.
class ReturnToHand : public PawnRemoval {
  void Decide() override {
    JsonArray uniqueIds;
    for (size_t i = 0; i < targets_.size(); ++i) uniqueIds.emplace_back(match().GenerateCardUniqueId());
    // One id per target, in target order. The next free id is read after the loop, so it already
    // lies past the ids just made.
    extraData_ = JsonObject{{"uniqueIds", std::move(uniqueIds)}, {"nextCardId", match().nextHandCardId}};
  }
  void CheckExtraData(const zones::Move& extra) const override {
    std::set<int> ids;
    for (const Ref<Pawn>& pawn : TargetsAs<Pawn>()) {
      // The size of the set doubles as the position in the list: it grows by one with each
      // accepted id, and a repeated id is refused by the next check. Each id is tested against the
      // side whose hand the card goes to.
      const int id = extra.NewHandId(extra.body["uniqueIds"].At(ids.size()), pawn->side());
      zones::Require(ids.insert(id).second, "gives two cards one id");
    }
  }
  Routine Send(Departure departure) override {
    const int uniqueId = JsonView(extraData_)["uniqueIds"].At(departure.index).Int();
    // Moves the counter past the id received, so that it isn't given out again: after id 12 the
    // next is at least 13. A counter that is already higher stays.
    match().nextHandCardId = std::max(match().nextHandCardId, uniqueId + 1);
    const Ref<HandsController> hand = match().hand(departure.pawn->side());
    hand->AddCardFromPosition(departure.pawn->GetCardData(), uniqueId, departure.start, departure.onLeave);
    // Waits for the hand's whole queue, not for this card alone.
    co_await Until([hand] { return hand->CheckCardQueueIsEmpty(); });
  }
};

// The cards go in by moves of their own, ahead of the skill's; the flights only show it.
class DeckReturn : public PawnRemoval {
 protected:
  virtual Side DeckFor(const Pawn& pawn) const { return pawn.side(); }
  virtual DeckPosition position() const { return DeckPosition::Random; }

 private:
  void Decide() override {
    // Deck and position come from the same two hooks that the flight uses, so the card is seen to
    // fly where it was really put.
    for (const Ref<Pawn>& pawn : TargetsAs<Pawn>())
      match().AddSpecificCardToDeckByID(DeckFor(*pawn), pawn->GetId(), position());
  }
  Routine Send(Departure departure) override {
    return match()
        .deck(DeckFor(*departure.pawn))
        .deckStack->FlyCardToDeck(departure.pawn->GetCardData(), /*isCover=*/true, departure.start,
                                  position(), departure.delay, departure.onLeave);
  }
};

class ReturnToDeck : public DeckReturn {
  bool ShowsEffect() const override { return true; }
};

class ReturnToOneSideDeck : public ReturnToDeck {
  // All the cards go to the one side that parameter 0 gives, whoever owned the pawns.
  Side DeckFor(const Pawn&) const override { return SideAt(0); }
};

class ReturnToTopDeck : public DeckReturn {
  DeckPosition position() const override { return DeckPosition::Top; }
};

// A pawn that finds its owner's mana full dies instead.
class PutPawnToMana : public PawnRemoval {
  bool ShowsEffect() const override { return true; }
  Routine Send(Departure departure) override {
    Pawn& pawn = *departure.pawn;
    ManaZone& zone = *match().manazone;
    // The mana is added before the flight, and the result decides the pawn's fate. If it is
    // refused, onLeave is never called and the kill takes the pawn off the board instead.
    if (zone.AddManaByCard(*pawn.GetCardData(), /*isCharging=*/true, pawn.side(), /*isMainAction=*/false))
      co_await zone.GenerateManaEffectFromPosCoroutine(pawn.side(), departure.start, departure.delay,
                                                       departure.onLeave);
    else
      pawn.KillImmediate(pawn.playerID);
  }
};

class PutPawnToShield : public PawnRemoval {
 protected:
  virtual Side ShieldsFor(const Pawn& pawn) const { return pawn.side(); }

 private:
  Routine Send(Departure departure) override {
    // The card counts as a shield once it has arrived, so that the count and the list agree throughout.
    PlayerInfo& info = match().info(ShieldsFor(*departure.pawn));
    // Copied before the flight, since the pawn is removed while its card is on the way and can't
    // be asked afterwards.
    const std::string cardId = departure.pawn->GetId();
    co_await info.GenerateShieldFromPosCoroutine(departure.start, departure.delay, departure.onLeave);
    // Count and list change back to back, with no wait between them for other code to see one
    // without the other.
    info.ChangeShieldCount(1, /*showEffect=*/true);
    info.AddCardIdToShield(cardId);
  }
};

class PutPawnToMyShield : public PutPawnToShield {
  Side ShieldsFor(const Pawn&) const override { return owner(); }
};

class PutPawnToEnemyShield : public PutPawnToShield {
  Side ShieldsFor(const Pawn&) const override { return opponent(); }
};

}  // namespace

void AddRemovalEffects(EffectTable& table) {
  using A = SkillAction;
  const Rules all(Targets::Pawns);
  // The shield effects may act on several of the gathered pawns; the others take all of them.
  const Rules several(Targets::Pawns, Pick::Several);

  table.Add<ReturnToHand>(A::ReturnToHand, all);
  table.Add<ReturnToDeck>(A::ReturnToDeck, all);
  table.Add<ReturnToTopDeck>(A::ReturnToTopDeck, all);
  table.Add<ReturnToOneSideDeck>(A::ReturnToOneSideDeck, all.Taking({EffectRules::Parameter::Flag}));
  table.Add<PutPawnToMana>(A::PutPawnToMana, all);
  table.Add<PutPawnToShield>(A::PutPawnToShield, several);
  table.Add<PutPawnToMyShield>(A::PutPawnToMyShield, several);
  table.Add<PutPawnToEnemyShield>(A::PutPawnToEnemyShield, several);
}

}  // namespace gemward
