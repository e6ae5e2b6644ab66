/*
 * Defines the tunable rules by which the computer opponent narrows its targets, ranks them and
 * scores its cards. A BotAiProfile holds the settings for a whole bot and a BotCardMetadata those
 * for one card; both carry lists of small polymorphic rules behind shared pointers. Filters cut a
 * list of creatures down, priority options answer with the creatures they favour and lend a score,
 * and conditions add to the mana and use scores. PresetBotData ties a profile to a player's data,
 * and BotRoomData leads to it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/cards/status_type.h"

namespace gemward {
// These belong to gemward, so they are declared outside v2; the same lines inside v2 would make
// new, unrelated types that hide the real ones.
struct CardData;
class Creature;
class Pawn;
}  // namespace gemward

// The second generation of the computer opponent: it scores every move that it may make and plays the best.
// These are the records that tune it.
namespace gemward::v2 {

class RuntimeBotCard;
class RuntimeBotPawn;

using Creatures = std::vector<Ref<Creature>>;

// Player is the local player's side, Bot the computer's.
enum class TargetSide { Any, Player, Bot };
enum class TargetType { All, Champion, Pawn };
enum class NumberCompairOperationMode { EqualTo, LargerOrEqualTo, SmallerOrEqualTo, Between, NonBetween };

struct NumberConditionInt {
  void Describe(Binder& binder);
  bool IsMeetCondition(int value) const;
  // The one-number modes keep their operand in minValue: LargerOrEqualTo 3 stores 3 there and has
  // no use for maxValue.
  int compairValue() const { return minValue; }

  NumberCompairOperationMode mode = NumberCompairOperationMode::EqualTo;
  int minValue = 0;
  int maxValue = 0;
};

struct NumberConditionFloat {
  void Describe(Binder& binder);
  bool IsMeetCondition(int value) const;

  NumberCompairOperationMode mode = NumberCompairOperationMode::EqualTo;
  float minValue = 0;
  float maxValue = 0;
};

struct RandomRangePropertyFloat {
  enum class Mode { Constant, RandomRange };

  void Describe(Binder& binder);
  float GetValue() const;
  // Constant mode shares min with the lower end of the range: switching a record from Constant 2
  // to RandomRange makes 2 the lower end, and max has to be set as well.
  float constantValue() const { return min; }

  Mode mode = Mode::Constant;
  float min = 0;
  float max = 0;
};

struct RandomRangePropertyInt {
  enum class Mode { Constant, RandomRange };

  void Describe(Binder& binder);
  int GetValue() const;

  Mode mode = Mode::Constant;
  int min = 0;
  int max = 0;
};

struct BotAiUtility {
  // A new list of those that match, in order; none for a missing or empty list.
  static std::optional<Creatures> FilterCreaturesByTargetSide(TargetSide side,
                                                              const std::optional<Creatures>& list);
  static std::optional<Creatures> FilterCreaturesByTargetType(TargetType type,
                                                              const std::optional<Creatures>& list);
};

// Narrows a list of creatures.
class IFilterOption : public Bindable {
 public:
  // None for a missing or empty list.
  virtual std::optional<Creatures> FilterCreatureList(const std::optional<Creatures>& list) const = 0;
};

class FilterBySide : public IFilterOption {
 public:
  void Describe(Binder& binder) override;
  std::optional<Creatures> FilterCreatureList(const std::optional<Creatures>& list) const override;

  TargetSide side = TargetSide::Any;
};

class FilterByCreatureType : public IFilterOption {
 public:
  void Describe(Binder& binder) override;
  std::optional<Creatures> FilterCreatureList(const std::optional<Creatures>& list) const override;

  TargetType type = TargetType::All;
};

class FilterByCreatureStats : public IFilterOption {
 public:
  // Inside this class the name hides gemward::StatusType, the type that
  // FilterByCreatureContainStatus lists.
  enum class StatusType { Attack, OriginalAttack, Health, MaxHealth, OriginalHealth };

  void Describe(Binder& binder) override;
  std::optional<Creatures> FilterCreatureList(const std::optional<Creatures>& list) const override;

  StatusType status = StatusType::Attack;
  NumberConditionInt checkValue;
};

class FilterByCreatureContainStatus : public IFilterOption {
 public:
  void Describe(Binder& binder) override;
  std::optional<Creatures> FilterCreatureList(const std::optional<Creatures>& list) const override;

  bool notContain = false;
  std::vector<gemward::StatusType> statusTypes;
};

// What acts: a hand card, or a pawn.
struct Acting {
  // Null when a pawn acts. The pointer does not own the card, so an Acting must not outlive it.
  const CardData* card = nullptr;
  Ref<Pawn> pawn;
};

// Which creatures a skill or an attack should aim at; its score is added when it is the one that answers.
class ITargetPriorityOption : public Bindable {
 public:
  // A subclass that overrides Describe replaces this one, so it has to call it if the base's
  // _score is still to be bound.
  void Describe(Binder& binder) override;
  std::optional<Creatures> GetTargets(const RuntimeBotCard& card, const std::optional<Creatures>& list) const;
  std::optional<Creatures> GetTargets(const RuntimeBotPawn& pawn, const std::optional<Creatures>& list) const;
  float score() const { return _score; }

  float _score = 0;

 protected:
  // The hook that subclasses supply. Its actor may be a card or a pawn, so an implementation must
  // check which member of self is set before using it.
  virtual std::optional<Creatures> Answer(const Acting& self, const std::optional<Creatures>& list) const = 0;
  // The list by the option's side and kind of creature.
  static std::optional<Creatures> Narrowed(TargetSide side, TargetType type,
                                           const std::optional<Creatures>& list);
};

// The highest or lowest of a value within bounds; all that share it, in order.
class ExtremeValueOption : public ITargetPriorityOption {
 public:
  void Describe(Binder& binder) override;

  TargetSide side = TargetSide::Any;
  TargetType targetType = TargetType::All;
  bool excludeSelf = true;

 protected:
  // Does the ranking once for the subclasses, from the four functions below. With bounds of 0 to
  // 99 and attacks of 3, 5, 120 and 5, the 120 is out of bounds; the highest is then 5 and both
  // creatures with it are returned, while the lowest gives the one with 3.
  std::optional<Creatures> Answer(const Acting& self, const std::optional<Creatures>& list) const override;
  virtual int ValueOf(const Creature& creature) const = 0;
  // These two are the ends of the accepted range, not the winning values; isHighest() sets the
  // direction.
  virtual int lowest() const = 0;
  virtual int highest() const = 0;
  virtual bool isHighest() const = 0;
};

class GetHighestAttackOption : public ExtremeValueOption {
 public:
  void Describe(Binder& binder) override;
  int minAttack = 0;
  int maxAttack = 99;

 protected:
  int ValueOf(const Creature& creature) const override;
  int lowest() const override { return minAttack; }
  int highest() const override { return maxAttack; }
  bool isHighest() const override { return true; }
};

// Changes the direction alone: the fields, the bounds, Describe and ValueOf come from the base. A
// dynamic_cast to GetHighestAttackOption therefore succeeds on this type too.
class GetLowestAttackOption : public GetHighestAttackOption {
 protected:
  bool isHighest() const override { return false; }
};

class GetHighestHealthOption : public ExtremeValueOption {
 public:
  void Describe(Binder& binder) override;
  int minHealth = 0;
  int maxHealth = 99;

 protected:
  int ValueOf(const Creature& creature) const override;
  int lowest() const override { return minHealth; }
  int highest() const override { return maxHealth; }
  bool isHighest() const override { return true; }
};

// Its upper bound of health is named maxAttack in the format.
class GetLowestHealthOption : public ExtremeValueOption {
 public:
  void Describe(Binder& binder) override;
  int minHealth = 0;
  int maxAttack = 99;

 protected:
  int ValueOf(const Creature& creature) const override;
  int lowest() const override { return minHealth; }
  int highest() const override { return maxAttack; }
  bool isHighest() const override { return false; }
};

class GetRandomTarget : public ITargetPriorityOption {
 public:
  void Describe(Binder& binder) override;

  TargetSide side = TargetSide::Any;
  TargetType targetType = TargetType::All;

 protected:
  std::optional<Creatures> Answer(const Acting& self, const std::optional<Creatures>& list) const override;
};

class GetChampionByStatueOption : public ITargetPriorityOption {
 public:
  void Describe(Binder& binder) override;

  TargetSide side = TargetSide::Any;
  bool byHealth = true;
  NumberConditionInt healthAmount;
  bool byShield = false;
  NumberConditionInt shieldAmount;

 protected:
  std::optional<Creatures> Answer(const Acting& self, const std::optional<Creatures>& list) const override;
};

// Those whose value A, combined with value B, passes a test; the smallest result first.
class CalculateTargetStatusValue : public ITargetPriorityOption {
 public:
  enum class CalculateTarget { ConstantValue, Self, Target };
  enum class CalculateTargetType { OriginalCost, Attack, OriginalAttack, Health, MaxHealth, OriginalHealth };
  enum class CalculateBasicOperation { Add, Subtract, Multiply, Divide };
  struct CalculateTargetValue {
    void Describe(Binder& binder);
    // Takes the actor and the candidate, and the field named target decides which is read.
    // constantValue matters for ConstantValue, type for Self and Target.
    int ValueFor(const Acting& self, const Creature& target) const;

    CalculateTarget target = CalculateTarget::ConstantValue;
    CalculateTargetType type = CalculateTargetType::OriginalCost;
    int constantValue = 0;
  };

  void Describe(Binder& binder) override;

  TargetSide side = TargetSide::Any;
  TargetType targetType = TargetType::All;
  // valueA is the left operand and valueB the right one, which matters for Subtract and Divide. To
  // find what an attacker can kill, take the target's Health minus the attacker's own Attack and
  // ask for SmallerOrEqualTo 0: health 3 against attack 5 gives -2 and passes, health 7 gives 2
  // and fails.
  CalculateTargetValue valueA;
  CalculateBasicOperation operation = CalculateBasicOperation::Add;
  CalculateTargetValue valueB;
  // Drops the sign of the result, -2 becoming 2, so that a record can measure a distance instead
  // of a direction.
  bool absoluteResult = false;
  NumberConditionInt compairResult;

 protected:
  std::optional<Creatures> Answer(const Acting& self, const std::optional<Creatures>& list) const override;
};

// A bonus to a score, while a condition of the board or the hand holds.
class ScoreByCondition : public Bindable {
 public:
  void Describe(Binder& binder) override;
  virtual std::string ConditionName() const = 0;
  virtual bool IsMeetCondition(const RuntimeBotCard& card) const = 0;
  // A condition that does not override this overload is never met for a creature; of those below,
  // CheckContainCardId does override it. A subclass that declares just the card overload hides
  // this one, so call it through a ScoreByCondition reference or pointer.
  virtual bool IsMeetCondition(const Creature& creature) const { return false; }

  float score = 0;
};

class CheckContainCardId : public ScoreByCondition {
 public:
  void Describe(Binder& binder) override;
  std::string ConditionName() const override { return "Check Contains CardId"; }
  bool IsMeetCondition(const RuntimeBotCard& card) const override;
  bool IsMeetCondition(const Creature& creature) const override;

  std::vector<std::string> cardIdList;
};

class ScoreByBotHandAmount : public ScoreByCondition {
 public:
  enum class OperationType { And, Or };

  void Describe(Binder& binder) override;
  std::string ConditionName() const override { return "Check Bot Hand Amount"; }
  bool IsMeetCondition(const RuntimeBotCard& card) const override;

  // With Or one test that holds is enough, with And all three must hold. Take a total of
  // LargerOrEqualTo 5 and the other two left at EqualTo 0: a hand of 6 with 2 usable and 4
  // unusable cards passes under Or and fails under And.
  OperationType operation = OperationType::Or;
  NumberConditionInt totalAmount;
  NumberConditionInt usableAmount;
  NumberConditionInt unusableAmount;
};

class ScoreByChampionHealth : public ScoreByCondition {
 public:
  void Describe(Binder& binder) override;
  std::string ConditionName() const override { return "Check Champion Health"; }
  bool IsMeetCondition(const RuntimeBotCard& card) const override;

  TargetSide championSide = TargetSide::Any;
  NumberConditionInt operation;
};

class ScoreByCreatureCountOnBoard : public ScoreByCondition {
 public:
  void Describe(Binder& binder) override;
  std::string ConditionName() const override { return "Check Creature Count On Board"; }
  bool IsMeetCondition(const RuntimeBotCard& card) const override;

  TargetSide side = TargetSide::Any;
  // Shifts the count, so the threshold has to move with it: a side with 3 pawns counts 3 without
  // its champion and 4 with it.
  bool includeChampion = false;
  NumberConditionInt condition;
};

class ScoreByTargetManaCount : public ScoreByCondition {
 public:
  enum class ManaColor { Red, Blue, Green, Yellow, Violet, White };

  void Describe(Binder& binder) override;
  std::string ConditionName() const override { return "Check Target Mana Count"; }
  bool IsMeetCondition(const RuntimeBotCard& card) const override;

  TargetSide manaSide = TargetSide::Any;
  ManaColor manaColor = ManaColor::Red;
  NumberConditionInt operation;
};

class ScoreByTotalManaCount : public ScoreByCondition {
 public:
  void Describe(Binder& binder) override;
  std::string ConditionName() const override { return "Check Total Mana Count"; }
  bool IsMeetCondition(const RuntimeBotCard& card) const override;

  TargetSide manaSide = TargetSide::Any;
  // Two flags, not one choice, so both kinds can be counted together: with 3 used and 4 unused,
  // setting both gives 7. Both start false, so a record has to turn on at least one.
  bool usedMana = false;
  bool unusedMana = false;
  NumberConditionInt operation;
};

// What the bot knows of one card; named after the card's id.
class BotCardMetadata : public DataAsset {
 public:
  void Describe(Binder& binder) override;
  static std::shared_ptr<BotCardMetadata> CreateDefault(const std::string& cardId);

  // Each filter narrows what the one before left; one that leaves nothing is where filtering stops.
  std::optional<Creatures> FilterSkillTargets(const std::optional<Creatures>& list) const;
  std::optional<Creatures> FilterAttackTargets(const std::optional<Creatures>& list) const;

  float manaScore() const { return _manaScore; }
  float useCardScore() const { return _useCardScore; }
  float attackScore() const { return _attackScore; }
  const std::string& cardId() const { return assetName; }
  std::string CardName() const { return assetName.empty() ? "UnKnow Card" : assetName; }

  float skillBasicScore = 0;
  std::vector<std::shared_ptr<IFilterOption>> skillTargetFilterOptions;
  std::vector<std::shared_ptr<ITargetPriorityOption>> skillTargetPriority;
  float _manaScore = 5;
  std::vector<std::shared_ptr<ScoreByCondition>> manaScoreByCondition;
  float _useCardScore = 1;
  std::vector<std::shared_ptr<ScoreByCondition>> useCardScoreByCondition;
  float _attackScore = 1;
  std::vector<std::shared_ptr<IFilterOption>> attackTargetFilterOptions;
  std::vector<std::shared_ptr<ITargetPriorityOption>> attackTargetPriority;
};

// Tiers of mana cards for a range of the bot's maximum mana.
struct CardFilterByTotalMana {
  enum class OperationType { Normal, All };
  struct TargetCostCard {
    void Describe(Binder& binder);

    // Out of 100, not out of 1: 50 is a half, and 0.5 is half a percent.
    float percentage = 100;
    int score = 1;
    NumberConditionInt targetCost;
  };

  void Describe(Binder& binder);
  // Raises the mana score of the cards that a tier takes, and gives them in the order they joined.
  std::vector<RuntimeBotCard*> FilterCards(const std::vector<RuntimeBotCard*>& hand) const;

  std::array<int, 2> totalMana{0, 0};
  OperationType operationType = OperationType::Normal;
  // FilterCards is const towards these tiers but not towards the hand: it works through plain
  // pointers to the caller's cards, whose mana scores stay changed after the call.
  std::vector<TargetCostCard> targetCostCard;
};

class BotAiProfile : public DataAsset {
 public:
  void Describe(Binder& binder) override;
  // The result points to a filter that the profile owns, so it is good while the profile lives and
  // addManaFilterByTotalMana is unchanged. There may be no range that covers maxMana, so the
  // caller tests for null.
  const CardFilterByTotalMana* GetCardFilterByTotalMana(int maxMana) const;

  RandomRangePropertyFloat preActionTime;
  RandomRangePropertyFloat postActionTime;
  std::vector<std::shared_ptr<BotCardMetadata>> overrideBotCardDataList;
  bool manaPreferUnusableCard = true;
  std::vector<CardFilterByTotalMana> addManaFilterByTotalMana;
  std::vector<std::shared_ptr<ScoreByCondition>> manaScoreByCondition;
  std::vector<std::shared_ptr<ITargetPriorityOption>> additionalSkillTargetPriority;
  std::vector<std::shared_ptr<ITargetPriorityOption>> additionalAttackTargetPriority;
};

class PresetBotData : public PresetPlayerData {
 public:
  void Describe(Binder& binder) override;

  // Null until it is set. Several bots may share one profile, so a change to it at run time would
  // reach them all.
  std::shared_ptr<BotAiProfile> botAiProfile;
};

// A room of the second-generation bot.
class BotRoomData : public SinglePlayRoomData {
 public:
  Ref<OpponentController> CreateController(Node& host) const override;
  std::shared_ptr<PresetBotData> GetBotData() const;
};

}  // namespace gemward::v2
