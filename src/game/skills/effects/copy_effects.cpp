/*
 * Puts copies of cards into the owner's hand. CopyToHand::FollowUp works out the room, asks Model
 * for one card id per copy, drops the empty answers and passes the rest to the match together with
 * the overrides. The subclasses differ in where Model finds its id: a zone, a target on the
 * battlefield or the parameters. Some also replace Count or Overrides, and AddCopyEffects declares
 * the parameters that these methods read by position.
 */
#include "engine/core/random.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/effects/effect_table.h"

// New cards for the owner's hand, as many as it has room for. What they copy stays where it is.
namespace gemward {
namespace {

using CardIds = std::vector<std::string>;

class CopyToHand : public Skill {
 protected:
  // Asked for each copy. Empty when there is nothing to copy.
  virtual std::string Model() const = 0;
  virtual int Count() const { return Number(0); }
  virtual CardOverrides Overrides() const { return {}; }

  static std::string AnyOf(const CardIds& ids) {
    // The empty string is the sign for "nothing to copy" that FollowUp filters out, and it keeps
    // Pick from being asked to choose from nothing.
    return ids.empty() ? std::string() : Random::Rules().Pick(ids);
  }

 private:
  void FollowUp() override {
    // With a limit of 9, 7 cards in hand and a count of 3, the room is 2 and two copies are made.
    // In a full hand the loop does not run.
    const int room = GameConfigData::Get().maxHandCardCount - match().hand(owner()).totalCard();
    CardIds copies;
    // Model is asked anew each time, so random copies may differ from one another or repeat.
    for (int i = 0; i < std::min(Count(), room); ++i) copies.push_back(Model());
    std::erase(copies, "");
    if (!copies.empty()) match().AddSpecificCardToHandByID(owner(), copies, Overrides());
  }
};

// Of any card in those zones of the side that the second parameter names.
template <Zone... kZones>
class RandomCopy : public CopyToHand {
  std::string Model() const override {
    // The zones are joined into one pool, so the choice is among cards and not between zones. An
    // id that is there twice is listed twice.
    CardIds pool;
    for (const Zone zone : {kZones...})
      std::ranges::copy(match().GetCardIdList(SideAt(1), zone), std::back_inserter(pool));
    return AnyOf(pool);
  }
};

// Of a card of the categories in the owner's zone.
template <Zone kZone>
class MatchingCopy : public CopyToHand {
  std::string Model() const override { return AnyMatching(owner(), kZone); }
};

using PutDeckCopyToHand = RandomCopy<Zone::Deck>;
using PutHandCopyToHand = RandomCopy<Zone::Hand>;
using PutGraveyardCopyToHand = RandomCopy<Zone::Graveyard>;
using PutShieldCopyToHand = RandomCopy<Zone::Shields>;
using PutDeckOrHandCopyToHand = RandomCopy<Zone::Deck, Zone::Hand>;
using PutDeckCopyToHandByCategory = MatchingCopy<Zone::Deck>;
using PutGraveyardCopyToHandByCategory = MatchingCopy<Zone::Graveyard>;
using PutShieldCopyToHandByCategory = MatchingCopy<Zone::Shields>;

class PutManaZoneCopyToHandByCategory : public MatchingCopy<Zone::Mana> {
  // The overrides start at parameter 1, after the amount, and take the three Stat entries declared
  // for this action.
  CardOverrides Overrides() const override { return OverridesAt(1); }
};

class PutBattlefieldCopyToHand : public CopyToHand {
  std::string Model() const override { return FirstTargetCardId(); }
  CardOverrides Overrides() const override { return OverridesAt(1); }
};

class PutSpecificCopyToHand : public CopyToHand {
  // The id comes from the parameters, so no zone has to hold the card.
  std::string Model() const override { return Text(0); }
  int Count() const override { return Number(1); }
};

// Card ids, and then the count.
class PutRandomSpecificCopyToHand : public CopyToHand {
  std::string Model() const override { return Text(Random::Rules().Range(0, last())); }
  int Count() const override { return Number(last()); }
  // With three ids and a count there are four parameters, so last() is 3: the ids are at 0 to 2
  // and the count at 3.
  int last() const { return static_cast<int>(parameters().size()) - 1; }
};

}  // namespace

void AddCopyEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  // The Flag is the parameter that SideAt(1) reads in RandomCopy.
  const Rules ofSide = Rules().Taking({Amount, Flag});
  const Rules matching = Rules().Taking({Amount}).ByCategory();
  const Rules named = Rules().Taking({CardId, Amount});

  table.Add<PutDeckCopyToHand>(A::PutDeckCopyToHand, ofSide);
  table.Add<PutHandCopyToHand>(A::PutHandCopyToHand, ofSide);
  table.Add<PutGraveyardCopyToHand>(A::PutGraveyardCopyToHand, ofSide);
  table.Add<PutShieldCopyToHand>(A::PutShieldCopyToHand, ofSide);
  table.Add<PutDeckOrHandCopyToHand>(A::PutDeckOrHandCopyToHand, ofSide);
  table.Add<PutDeckCopyToHandByCategory>(A::PutDeckCopyToHandByCategory, matching);
  table.Add<PutGraveyardCopyToHandByCategory>(A::PutGraveyardCopyToHandByCategory, matching);
  table.Add<PutShieldCopyToHandByCategory>(A::PutShieldCopyToHandByCategory, matching);
  table.Add<PutManaZoneCopyToHandByCategory>(A::PutManaZoneCopyToHandByCategory,
                                             matching.Taking({Amount, Stat, Stat, Stat}));
  table.Add<PutBattlefieldCopyToHand>(A::PutBattlefieldCopyToHand,
                                      Rules(Targets::Pawns, Pick::First).Taking({Amount, Stat, Stat, Stat}));
  table.Add<PutSpecificCopyToHand>(A::PutSpecificCopyToHand, named);
  // FirstRepeated lets the list of ids be of any length: EffectRules::ParameterAt checks the last
  // parameter as the Amount and those before it as CardId.
  table.Add<PutRandomSpecificCopyToHand>(A::PutRandomSpecificCopyToHand, named.FirstRepeated());
}

}  // namespace gemward
