#pragma once

#include <map>

#include "game/skills/effects/skill.h"

// For the files of the effect families alone.
namespace gemward {

using Categories = EffectRules::Categories;
using Pick = EffectRules::Pick;
using Targets = EffectRules::Targets;

// Makes one move between zones as often as its first parameter says.
class RepeatedMove : public Skill {
  virtual void Move() = 0;

  void FollowUp() final {
    for (int i = 0; i < Number(0); ++i) Move();
  }
};

// Spells out an action's rules. Each call gives a changed copy, so that a family can share a beginning.
class Rules : public EffectRules {
 public:
  Rules(Targets kind = Targets::None, Pick how = Pick::All) {
    targets = kind;
    pick = how;
  }

  Rules Taking(std::vector<Parameter> kinds) const { return With(&Rules::parameters, std::move(kinds)); }
  Rules Words(std::vector<std::string_view> allowed) const { return With(&Rules::words, std::move(allowed)); }
  Rules LastOptional() const { return With(&Rules::isLastOptional, true); }
  Rules FirstRepeated() const { return With(&Rules::isFirstRepeated, true); }
  Rules WithInsight() const { return With(&Rules::takesInsight, true); }
  Rules ByCategory(Categories matcher = Categories::Filter) const {
    return With(&Rules::categories, matcher);
  }
  Rules FromPawn() const { return With(&Rules::needsSourcePawn, true); }
  Rules Attacking() const { return With(&Rules::makesAttack, true); }

 private:
  template <class T>
  Rules With(T EffectRules::*field, T value) const {
    Rules changed = *this;
    changed.*field = std::move(value);
    return changed;
  }
};

// Which class each action has, and by which rules.
class EffectTable {
 public:
  template <class Effect>
  void Add(SkillAction action, EffectRules rules = {}) {
    rules.create = []() -> std::unique_ptr<Skill> { return std::make_unique<Effect>(); };
    rows.emplace(action, std::move(rules));
  }

  std::map<SkillAction, EffectRules> rows;
};

void AddHealthEffects(EffectTable& table);
void AddBuffEffects(EffectTable& table);
void AddHandCardEffects(EffectTable& table);
void AddKeywordEffects(EffectTable& table);
void AddAuraEffects(EffectTable& table);
void AddDrawEffects(EffectTable& table);
void AddSummonEffects(EffectTable& table);
void AddRemovalEffects(EffectTable& table);
void AddCopyEffects(EffectTable& table);
void AddZoneEffects(EffectTable& table);

}  // namespace gemward
