#pragma once

#include <functional>
#include <memory>

#include "game/data/cards/card_data.h"
#include "game/data/cards/skill_action.h"
#include "game/skills/skill_parameters.h"

namespace gemward {

class Skill;

// What an action's effect needs. The effect's frame, the check of a peer's move and the check of a card's
// definition all go by this.
struct EffectRules {
  enum class Parameter {
    Number,    // of either sign
    Amount,    // 0 or more
    Factor,    // 1 or more
    Stat,      // 0 or more, or -1 for the card's own
    Lifetime,  // in turn ends, or -1 for good
    Flag,
    CardId,
    MinionId,
    Keyword,
    Word,  // one of `words`
  };
  enum class Targets { None, Creatures, Pawns, Champions, Cards };
  // Which of the gathered targets it acts on. Only `One` and `Several` draw, and only under Random.
  enum class Pick { All, First, One, Several, Own };
  // Which matcher reads the skill's categories.
  enum class Categories { None, Filter, Tally, Breaker };

  // Null for an action without an effect.
  static const EffectRules* Of(SkillAction action);

  // Which kind the parameter at that position of a text with so many has.
  Parameter ParameterAt(size_t index, size_t count) const;
  using CardFinder = std::function<CardDataPtr(const std::string& cardId)>;

  // Empty when the effect can read them and each is within the bounds of its kind. Without a finder, cards
  // are looked up among those loaded.
  std::string FindFault(const SkillParameters& given, const CardFinder& findCard = {}) const;

  std::vector<Parameter> parameters;
  bool isLastOptional = false;
  bool isFirstRepeated = false;
  std::vector<std::string_view> words;
  bool takesInsight = false;
  Targets targets = Targets::None;
  Pick pick = Pick::All;
  Categories categories = Categories::None;
  bool needsSourcePawn = false;
  // Its follow-up makes the first of its pawns attack.
  bool makesAttack = false;
  std::unique_ptr<Skill> (*create)() = nullptr;
};

}  // namespace gemward
