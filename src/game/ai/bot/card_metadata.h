#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/ai/bot/bot_types.h"
#include "game/data/cards/status_type.h"

namespace gemward {
class Card;
class Creature;
}  // namespace gemward

// What a bot knows of the cards of its deck: how much it wants to play each, what its effect does, and at
// whom and where it is played.
namespace gemward::bot {

using Creatures = std::vector<Ref<Creature>>;

// The tags of a card's effect, with the side and the kind of target that the effect aims at.
struct SkillTagData {
  void Describe(Binder& binder);

  // With `fuzzy`, one of the tags is enough (and an empty list is not); without, all are needed. A side of
  // Player or Bot takes an entry of that side or of Any.
  bool HasSkillTag(SideOption wanted, TargetType target, bool fuzzy,
                   const std::vector<SkillTagType>& tags) const;

  std::vector<SkillTagType> skillTags;
  SideOption side = SideOption::Any;
  TargetType targetType = TargetType::None;
};

// Tags that hold only while the board is so.
class ConditionSkillTagData : public Bindable {
 public:
  void Describe(Binder& binder) override;
  virtual bool CardMeetCondition(const Card& card) const = 0;

  SkillTagData tags;
};

// The number of pawns on the chosen sides is above `count`, or below it.
class PawnCountConditionSkillTagData : public ConditionSkillTagData {
 public:
  void Describe(Binder& binder) override;
  bool CardMeetCondition(const Card& card) const override;

  // Neither: the player's. `mySdie` alone: the bot's. Both: both.
  bool mySdie = false;
  bool enemySdie = false;
  int count = 1;
  bool isMoreThan = false;
};

// Holds while `testBool` is set; for trying a configuration out.
class TestConditionSkillTagData : public ConditionSkillTagData {
 public:
  void Describe(Binder& binder) override;
  bool CardMeetCondition(const Card&) const override { return testBool; }

  bool testBool = false;
};
class Test2ConditionSkillTagData : public TestConditionSkillTagData {};

// A bonus to a card's score.
class CardScoreConditionBase : public Bindable {
 public:
  void Describe(Binder& binder) override;
  virtual bool IsMeetCondition(const Card& card, const Creatures& targetable) const = 0;

  int addScore = 0;
};

// Holds when the card can reach more than `count` targets of the kind, or at most that many.
class SetScoreByTargetCount : public CardScoreConditionBase {
 public:
  void Describe(Binder& binder) override;
  bool IsMeetCondition(const Card& card, const Creatures& targetable) const override;

  SideOption side = SideOption::Any;
  TargetType targetType = TargetType::None;
  int count = 0;
  bool isMoreThan = false;
};

// Which creatures pass, and in what order.
struct FilterCreatures {
  enum class Side { Player, Bot, Any };
  enum class SortType { Random, HighestHealth, LowestHealth, HighestAttack, LowestAttack };

  void Describe(Binder& binder);
  bool IsFulfillCondition(const Creature& creature) const;
  // In the source's order, or shuffled for Random; nothing for an empty source.
  std::optional<Creatures> FilterList(const Creatures& source) const;

  Side side = Side::Player;
  bool includePawn = true;
  bool includeChamp = true;
  SortType sortType = SortType::Random;
};

// A rule that picks a card's targets, or gives nothing when it does not apply.
class SelectCardTargetsByCondition : public Bindable {
 public:
  void Describe(Binder& binder) override;
  virtual std::optional<Creatures> GetTargets(const Creatures& targetable) const = 0;

  FilterCreatures targets;
};

// Applies when the difference of two hands' sizes is as given.
class CompairHandCount : public SelectCardTargetsByCondition {
 public:
  enum class CompairType { DifferenceLargerOrEqual, DifferenceSmallerOrEqual };
  enum class Side { Player, Bot };

  void Describe(Binder& binder) override;
  std::optional<Creatures> GetTargets(const Creatures& targetable) const override;

  CompairType compairType = CompairType::DifferenceLargerOrEqual;
  Side handSide1 = Side::Player;
  Side handSide2 = Side::Bot;
  int compairValue = 0;
};

// Those that have acted this turn, or those that have not.
class MinionAttackedCondition : public SelectCardTargetsByCondition {
 public:
  void Describe(Binder& binder) override;
  std::optional<Creatures> GetTargets(const Creatures& targetable) const override;

  bool checkAttacked = false;
};

// Those that carry a status of the type, or those that carry none.
class MinionStatusCondition : public SelectCardTargetsByCondition {
 public:
  void Describe(Binder& binder) override;
  std::optional<Creatures> GetTargets(const Creatures& targetable) const override;

  StatusType statusType = StatusType::None;
  bool checkWithout = false;
};

// One card of the deck.
class CardMetadata : public DataAsset {
 public:
  enum class SelectTargetFallbackOption { None, Random, Player, Bot };
  enum class BoardPosition { Random, MostLeft, MostRight };
  static constexpr int kWrongKind = -999;

  void Describe(Binder& binder) override;

  // The base score and every bonus that holds; kWrongKind for a card of another kind.
  int GetSummonScore(const Card& card, const Creatures& targetable) const;
  int GetEvolveScore(const Card& card, const Creatures& targetable) const;
  int GetCastSpellScore(const Card& card, const Creatures& targetable) const;
  bool HasSkillTagOnSummon(const Card& card, SideOption side, TargetType target, bool fuzzy,
                           const std::vector<SkillTagType>& tags) const;
  // The first rule that gives targets, or else the fallback.
  std::optional<Creatures> CardSelectTarget(const Creatures& targetable) const;

  std::string cardId;
  SkillTagData onSummonSkill;
  std::vector<std::shared_ptr<ConditionSkillTagData>> conditionSummonSkillTags;
  int baseScore = 0;
  std::vector<std::shared_ptr<CardScoreConditionBase>> scoreByCondition;
  std::vector<std::shared_ptr<SelectCardTargetsByCondition>> selectCardTargetsBy;
  SelectTargetFallbackOption selectTargetFallbackOption = SelectTargetFallbackOption::Random;
  BoardPosition summonPosition = BoardPosition::Random;

 private:
  int ScoreOf(const Card& card, const Creatures& targetable) const;
};

// The metadata of a bot's whole deck.
class DeckMetadata : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // The first entry of the card, or none.
  const CardMetadata* GetCardMetadata(const std::string& cardId) const;

  std::vector<std::shared_ptr<CardMetadata>> cardMetadataList;
};

// A hand card as the bot sees it now: what it could aim at, what it would choose, and its metadata.
struct CardScoreData {
  CardScoreData(Ref<Card> card, const DeckMetadata* deck);

  int ManaCost() const;
  int GetCardSummonScore() const;
  int GetCardEvolveScore() const;
  int GetCardCastSpellScore() const;

  Ref<Card> card;
  // None for a card that has no skills.
  std::optional<Creatures> targetableTargets;
  std::optional<Creatures> selectedTargets;
  const CardMetadata* cardMetadata = nullptr;
};

// The creatures on the side, as the bot sees it.
bool IsOnSide(const Creature& creature, SideOption side);
bool IsPawn(const Creature& creature);
// The board objects of the creatures.
std::vector<Ref<Node>> NodesOf(const Creatures& creatures);

}  // namespace gemward::bot
