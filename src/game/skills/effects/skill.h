#pragma once

#include "game/data/cards/status_type.h"
#include "game/match/zones/card_picks.h"
#include "game/skills/effects/effect_rules.h"
#include "game/skills/skill_manager.h"

namespace gemward {

class Board;
class Creature;
class GameSceneMgr;
class Pawn;
struct CardOverrides;
namespace zones {
struct Move;
}

// One use of a skill's effect. Both clients run the same class, in up to three steps:
//
//   Decide     acting client   draws and counts, and leaves the outcome in the targets or the parameters
//   (the skill-used move is sent, from which the other client makes its own object)
//   Play       both clients    shows the effect and changes creatures and cards; it chooses nothing
//   FollowUp   acting client   starts whatever travels as a move of its own: draws, summons, attacks
//
// The match is held until the last step is over, so no effect ends anything.
class Skill : public Object {
 public:
  using Nodes = std::vector<Ref<Node>>;

  struct Setup {
    SkillUse use;  // its target list holds what was chosen
    Nodes targets;
    Json extraData;
    bool isActing = false;
  };

  // Empty, with the reason in `fault`, when the action has no effect or the effect cannot work with this.
  static std::shared_ptr<Skill> CreateSkill(Setup setup, std::string& fault);
  // Tells the other client of a use that came to nothing.
  static void ConditionNotFulfill(const SkillUse& use);

  const SkillUse& use() const { return use_; }
  void SetTargets(Nodes targets) { targets_ = std::move(targets); }
  Routine DoAction();

 protected:
  // Gets each target as the effect reaches it. `isShown` is false when there is no effect to show the hit.
  using HitHandler = std::function<void(Creature& target, bool isShown)>;

  // What an effect waits before the board settles, and longer where there are numbers to read.
  static constexpr float kShortPause = 0.1f;
  static constexpr float kLongPause = 0.5f;

  virtual void Decide() {}
  virtual Routine Play() { co_return; }
  virtual void FollowUp() {}
  // For the effects that carry a move between zones as their extra data. Throws BadMove.
  virtual void CheckExtraData(const zones::Move& extra) const {}

  static GameSceneMgr& match();
  static Board& board();
  const SkillData& data() const { return *use_.data; }
  Side owner() const { return use_.owner; }
  Side opponent() const { return Other(use_.owner); }
  int ownerId() const;
  Ref<Pawn> sourcePawn() const;
  bool IsRandom() const { return data().selectMethod == SkillData::SelectMethod::Random; }

  // The parameters, with insight.
  const SkillParameters& parameters() const { return parameters_; }
  int Number(size_t index) const { return parameters_.Number(index); }
  bool Flag(size_t index) const { return parameters_.Flag(index); }
  std::string Text(size_t index) const { return parameters_.Text(index); }
  // The owner's side for "true".
  Side SideAt(size_t index) const { return Flag(index) ? owner() : opponent(); }
  // Attack, health and cost from that position on.
  CardOverrides OverridesAt(size_t index) const;
  // For Decide: both clients then read these in place of the card's.
  void ReplaceParameters(const std::vector<int>& numbers);

  template <class T>
  std::vector<Ref<T>> TargetsAs() const {
    std::vector<Ref<T>> found;
    for (const Ref<Node>& target : targets_) {
      if (const Ref<T> component = target ? target->Get<T>() : nullptr) found.push_back(component);
    }
    return found;
  }
  // Empty without one.
  std::string FirstTargetCardId() const;
  // What is put on the opposing side lasts one turn end longer, so that it sees that side's turn.
  int LifetimeOn(const Creature& target, int lifetime) const;
  // Most keywords mean nothing on a champion.
  static bool CanCarry(const Creature& target, StatusType type);

  // Amounts.
  int SourceHealthAndAttack() const;  // as the first two flags ask
  // What is to be added to a number to multiply it by the factor at that position.
  int GainByFactor(int number, size_t index) const;
  int SpendAllUsableMana() const;
  int RoomInRow(Side side) const;

  // The cards of a zone that pass the skill's categories.
  std::vector<std::string> Matching(const std::vector<std::string>& cardIds) const;
  int CountMatching(Side side, Zone zone) const;
  // One at random, or the topmost of a deck that may not be shuffled. Empty when there is none.
  std::string AnyMatching(Side side, Zone zone) const;
  CardPicks PickMatching(Side side, Zone zone, int amount, bool minionsOnly = false) const;
  static void DrawCards(Side side, int amount);

  // Plays the skill's effect, or the named one if it has none, until it has reached every target.
  Routine ShowEffect(Nodes targets, HitHandler onHit = {}, std::string fallbackName = {});
  Routine ShowEffectOnDeck(float pauseSeconds = 0);
  bool HasSecondEffect() const;
  // Beside the first; nothing waits for it.
  void ShowSecondEffect(Nodes targets) const;
  // Lets the dead leave after the pause, and waits for the rows to close.
  Routine Settle(float pauseSeconds);

  Nodes targets_;
  Json extraData_;
  float effectEndDelay_ = 0;  // what the effect that was shown asks to be waited afterwards

 private:
  void PickTargets();
  void DropUnfitTargets();
  void Report() const;
  Vec3 origin() const;
  std::string PickAmong(const std::vector<std::string>& cardIds, Side side, Zone zone) const;

  const EffectRules* rules_ = nullptr;
  SkillUse use_;
  bool isActing_ = false;
  SkillParameters parameters_;
  // What the move carries.
  std::string actionInfo_;
  bool sendsInsight_ = false;
};

}  // namespace gemward
