/*
 * Changes the stats, insight or shield trigger of cards in a hand, once per play of the skill.
 * Where a class has a Decide, it narrows targets_ first, and Play then walks what is left and
 * changes the cards in place. Attack, health and cost are read by parameter position, so the order
 * of the values in the table's texts matters. The function at the end ties each class to its
 * action and rules.
 */
#include "engine/core/random.h"
#include "game/cards/card.h"
#include "game/skills/effects/effect_table.h"
#include "game/skills/statuses/card_status.h"

// One-off changes of the cards in a hand.
namespace gemward {
namespace {

class OneOffCardBuff : public Skill {
 protected:
  virtual StatusParams GainOf(const Card&) const {
    return {{"atk", Number(0)}, {"hp", Number(1)}, {"mana", Number(2)}};
  }

 private:
  Routine Play() override {
    // Taken once before the loop, so that all cards buffed by one play share a source id.
    const int sourceId = SkillManager::instance->TakeStatusSourceId();
    for (const Ref<Card>& card : TargetsAs<Card>())
      card->AddCardStatus(CardStatus::Create(sourceId, nullptr, GainOf(*card)));
    return Settle(kShortPause);
  }
};

// Health comes first here.
class OneOffCardMultiplyBuff : public OneOffCardBuff {
  StatusParams GainOf(const Card& card) const override {
    return {{"hp", GainByFactor(card.GetCardHPBoundedVal(), 0)},
            {"atk", GainByFactor(card.GetCardAtkBoundedVal(), 1)},
            {"mana", GainByFactor(card.GetCardManaBoundedVal(), 2)}};
  }
};

class OneOffCardSetStats : public Skill {
  Routine Play() override {
    constexpr std::array kStats = {Card::Stat::Attack, Card::Stat::Health, Card::Stat::Cost};
    for (const Ref<Card>& card : TargetsAs<Card>()) {
      for (size_t i = 0; i < kStats.size(); ++i) {
        // A stat given as kUnchanged keeps its buffs. Any other value first strips the buffs of
        // that stat, or they would still count on top of the new base. With kUnchanged, 4,
        // kUnchanged, only the health buffs go.
        if (Number(i) != Card::kUnchanged) card->RemoveCardStatsBuff(kStats[i]);
      }
      card->SetStats(Number(0), Number(1), Number(2));
    }
    return Settle(kShortPause);
  }
};

// A random pick prefers the cards that insight does something for.
class ApplyInsight : public Skill {
  void Decide() override {
    // Without Random the targets stay as they were gathered.
    if (!IsRandom() || targets_.empty()) return;
    Nodes insightful = targets_;
    std::erase_if(insightful,
                  [](const Ref<Node>& card) { return !card->Get<Card>()->myCardData->hasInsightfulVal; });
    // With four cards of which two have insight, the draw is between those two; with none, it is
    // among all four.
    targets_ = {Random::Rules().Pick(insightful.empty() ? targets_ : insightful)};
  }
  Routine Play() override {
    for (const Ref<Card>& card : TargetsAs<Card>()) card->ChangeInsightVal(Number(0));
    return Settle(kLongPause);
  }
};

// The discount of a card that has come out of a broken shield.
class Trigger : public Skill {
  Routine Play() override {
    for (const Ref<Card>& card : TargetsAs<Card>())
      card->SetHasShieldTrigger(SkillData::StringToShieldTriggerType(Text(0)));
    co_return;
  }
};

}  // namespace

void AddHandCardEffects(EffectTable& table) {
  using A = SkillAction;
  using enum EffectRules::Parameter;
  const Rules card(Targets::Cards, Pick::One);

  table.Add<OneOffCardBuff>(A::OneOffCardBuff, card.Taking({Number, Number, Number}));
  table.Add<OneOffCardMultiplyBuff>(A::OneOffCardMultiplyBuff, card.Taking({Factor, Factor, Factor}));
  table.Add<OneOffCardSetStats>(A::OneOffCardSetStats, card.Taking({Stat, Stat, Stat}));
  // Pick::Own leaves the draw to Decide, which needs the whole hand to find the preferred cards.
  table.Add<ApplyInsight>(A::ApplyInsight, Rules(Targets::Cards, Pick::Own).Taking({Amount}).WithInsight());
  table.Add<Trigger>(
      A::Trigger, Rules(Targets::Cards, Pick::First).Taking({Word}).Words({"Normal", "Zero"}).LastOptional());
}

}  // namespace gemward
