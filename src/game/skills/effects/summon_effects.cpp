/*
 * Puts pawns on the board or changes those already there, through calls to the match made in
 * FollowUp and so only on the acting client. Two small bases hold the shared part: one takes cards
 * out of a zone, the other makes pawns from card ids, and both limit the number by the free room
 * in the row. AddSummonEffects ties the classes to their actions, and the parameter order given
 * there fixes the positions that the classes read.
 */
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/effects/effect_table.h"

// Pawns that arrive without being played, and pawns that become other cards.
namespace gemward {
namespace {

// Both numbers from that position on, or neither.
std::optional<PawnStats> StatsAt(const SkillParameters& parameters, size_t index) {
  // An attack of 3 beside an unchanged health gives nothing at all, not half a change.
  const PawnStats stats = {parameters.Number(index), parameters.Number(index + 1)};
  if (stats.attack == Creature::kUnchanged || stats.health == Creature::kUnchanged) return std::nullopt;
  return stats;
}

// ---- Out of a zone

class ZoneSummon : public Skill {
 protected:
  // The pawns arrive in row, while from says whose zone is searched; room is counted in row. An
  // amount of 3 with room for 2 picks 2 cards. With no room the call is still made, with empty
  // picks.
  void Summon(Side row, Side from, Zone zone, const std::string& summonEffect = {}) const {
    const int amount = std::min(Number(0), RoomInRow(row));
    match().SpecialSummonFromZone(row, PickMatching(from, zone, amount, /*minionsOnly=*/true), summonEffect);
  }
};

class SummonFromDeck : public ZoneSummon {
  void FollowUp() override { Summon(owner(), SideAt(1), Zone::Deck); }
};

class EnemySummonFromDeck : public ZoneSummon {
  // The flag still speaks of the skill's owner: when true, the owner's deck supplies pawns for the
  // opponent's row.
  void FollowUp() override { Summon(opponent(), SideAt(1), Zone::Deck); }
};

class SummonFromGraveyard : public ZoneSummon {
  void FollowUp() override { Summon(owner(), owner(), Zone::Graveyard, data().effectName2); }
};

class SummonFromHand : public ZoneSummon {
  void FollowUp() override { Summon(owner(), owner(), Zone::Hand); }
};

class SummonFromManaZone : public ZoneSummon {
  void FollowUp() override { Summon(owner(), owner(), Zone::Mana); }
};

class EnemySummonFromManaZone : public ZoneSummon {
  void FollowUp() override { Summon(opponent(), opponent(), Zone::Mana); }
};

// From a death echo, the bonuses are added to the base numbers that the dead pawn had.
class Revive : public Skill {
  void FollowUp() override {
    // Number(0) is how many copies of one card arrive, not how many cards are picked.
    const int copies = std::min(Number(0), RoomInRow(owner()));
    const CardPicks pick = PickMatching(owner(), Zone::Graveyard, 1, /*minionsOnly=*/true);
    if (copies <= 0 || pick.size() == 0) return;
    const CardData& card = *CardDataManager::instance->GetCardDataById(pick.cardIds().front());
    // Here -1 stands for no recorded number, so the card's own is taken. With a recorded attack of
    // 4 and a bonus of 1 the result is 5; with -1 and a card power of 2 it is 3.
    const PawnStats stats = {(use().originalAtk == -1 ? card.power : use().originalAtk) + Number(1),
                             (use().originalMaxHp == -1 ? card.health : use().originalMaxHp) + Number(2)};
    if (stats.health > 0)
      match().ReviveFromGraveyard(pick, copies, stats, /*deathCount=*/0, data().effectName2);
  }
};

// ---- New pawns

class NewSummon : public Skill {
 protected:
  // As many as there is room for, with the attack and health at that position of the parameters.
  void Summon(std::vector<std::string> cardIds, int amount, size_t statsIndex) const {
    // The upper bound is the size of the list, so resize only shortens it and never adds empty
    // ids. A negative amount becomes 0 and summons nothing.
    cardIds.resize(std::clamp<int>(std::min(amount, RoomInRow(owner())), 0, std::ssize(cardIds)));
    if (!cardIds.empty()) match().SpecialSummon(owner(), cardIds, StatsAt(parameters(), statsIndex));
  }
  void SummonCopiesOf(const std::string& cardId, int amount, size_t statsIndex) const {
    // A full row of ids is the most that can be needed, and Summon cuts it down. With room for 4
    // and an amount of 2, four ids are made and two stay.
    if (!cardId.empty()) Summon(std::vector(RoomInRow(owner()), cardId), amount, statsIndex);
  }
};

class SummonSpecificFollowers : public NewSummon {
  void FollowUp() override { SummonCopiesOf(Text(0), Number(1), 2); }
};

class SummonSpecificFollowersByBattlefieldDifference : public NewSummon {
  void FollowUp() override {
    // With 4 own pawns against 1 the lead is 3 and up to 3 copies arrive. When the flag is set the
    // sign turns, so the same board gives -3, hence none, and 1 against 4 gives 3.
    const int lead = board().GetPawnCount(owner()) - board().GetPawnCount(opponent());
    SummonCopiesOf(Text(0), Flag(3) ? -lead : lead, 1);
  }
};

class SummonSpecificFollowersByCategoryAmountInGraveyard : public NewSummon {
  void FollowUp() override { SummonCopiesOf(Text(0), CountMatching(owner(), Zone::Graveyard), 1); }
};

class SummonCopy : public NewSummon {
  // Only the card id comes from the target. Without a target the id is empty and nothing is
  // summoned.
  void FollowUp() override { SummonCopiesOf(FirstTargetCardId(), Number(0), 1); }
};

class SummonCopyMultipleTargets : public NewSummon {
  // Done in Decide so that the source is missing from the reported targets too, not only from the
  // copies.
  void Decide() override { std::erase(targets_, use().source); }
  void FollowUp() override {
    std::vector<std::string> cardIds;
    for (const Ref<Pawn>& pawn : TargetsAs<Pawn>()) cardIds.push_back(pawn->GetId());
    // There is one id per pawn, so the amount caps the total: 3 targets and an amount of 2 give
    // one copy of each of the first two.
    Summon(std::move(cardIds), Number(0), 1);
  }
};

// ---- Turning

class TurnIntoSpecificFollower : public Skill {
  void FollowUp() override {
    if (!targets_.empty())
      match().TurnPawn(TargetsAs<Pawn>(), Text(0), StatsAt(parameters(), 1), data().effectName2);
  }
};

// The gem stays where it is.
class TurnIntoFollowerFromManaZoneByCategory : public Skill {
  void FollowUp() override {
    // One model is picked for the whole list, so the targets all become the same card.
    const CardPicks model = PickMatching(owner(), Zone::Mana, 1, /*minionsOnly=*/true);
    if (!targets_.empty() && model.size() > 0)
      match().TurnPawn(TargetsAs<Pawn>(), model.cardIds().front(), StatsAt(parameters(), 0), {});
  }
};

}  // namespace

void AddSummonEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules plain = Rules().WithInsight();
  // Taking is given the complete list: effects that read more than an amount name Amount again,
  // which keeps it at position 0.
  const Rules fromZone = plain.Taking({Amount}).ByCategory();
  const Rules turn = Rules(Targets::Pawns, Pick::Several).WithInsight();

  table.Add<SummonFromDeck>(A::SummonFromDeck, fromZone.Taking({Amount, Flag}));
  table.Add<EnemySummonFromDeck>(A::EnemySummonFromDeck, fromZone.Taking({Amount, Flag}));
  table.Add<SummonFromGraveyard>(A::SummonFromGraveyard, fromZone);
  table.Add<SummonFromHand>(A::SummonFromHand, fromZone);
  table.Add<SummonFromManaZone>(A::SummonFromManaZone, fromZone);
  table.Add<EnemySummonFromManaZone>(A::EnemySummonFromManaZone, fromZone);
  table.Add<Revive>(A::Revive, fromZone.Taking({Amount, Number, Number}));

  table.Add<SummonSpecificFollowers>(A::SummonSpecificFollowers,
                                     plain.Taking({MinionId, Amount, Stat, Stat}));
  table.Add<SummonSpecificFollowersByBattlefieldDifference>(A::SummonSpecificFollowersByBattlefieldDifference,
                                                            plain.Taking({MinionId, Stat, Stat, Flag}));
  table.Add<SummonSpecificFollowersByCategoryAmountInGraveyard>(
      A::SummonSpecificFollowersByCategoryAmountInGraveyard,
      plain.Taking({MinionId, Stat, Stat}).ByCategory());
  table.Add<SummonCopy>(A::SummonXCopy,
                        Rules(Targets::Pawns, Pick::First).Taking({Amount, Stat, Stat}).WithInsight());
  table.Add<SummonCopyMultipleTargets>(A::SummonCopyMultipleTargets,
                                       Rules(Targets::Pawns).Taking({Amount, Stat, Stat}).WithInsight());

  table.Add<TurnIntoSpecificFollower>(A::TurnIntoSpecificFollower, turn.Taking({MinionId, Stat, Stat}));
  // No card id among the parameters, as the model comes from the mana zone; the stats therefore
  // start at 0.
  table.Add<TurnIntoFollowerFromManaZoneByCategory>(A::TurnIntoFollowerFromManaZoneByCategory,
                                                    turn.Taking({Stat, Stat}).ByCategory());
}

}  // namespace gemward
