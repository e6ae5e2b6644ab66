/*
 * Turns a duel's position into named lines of words and compares such lines with patterns.
 * Summarise fills a map from a seat, with Describe for the pawns and hand cards, and Amend fills
 * the same kind of map from text, so that the two can be matched name by name with Fits. Both
 * build their lists of words with Line, which puts single spaces between them. PlainCards and
 * OrdinaryPosition supply a position to start from.
 */
#include "game/skills/effects/position_summary.h"

#include <fmt/ranges.h>

#include <sstream>

#include "game/data/util/text.h"
#include "game/skills/skill_texts.h"
#include "game/skills/statuses/status.h"

namespace gemward {

using skill_texts::Do;

std::string Line(const Words& words) { return fmt::to_string(fmt::join(words, " ")); }

Words WordsOf(const std::string& line) {
  std::istringstream stream(line);
  return {std::istream_iterator<std::string>(stream), {}};
}

void Amend(Summary& summary, std::string_view lines) {
  for (const std::string& line : Split(lines, ';')) {
    const Words words = WordsOf(line);
    // Word 0 is the name and word 1 the equals sign, which needs spaces around it: "my.mana = 0"
    // sets "my.mana" to "0", and "my.out = " sets an empty line. A piece without words throws at
    // at(0).
    summary[words.at(0)] = Line({words.begin() + 2, words.end()});
  }
}

bool Fits(const std::string& actual, const std::string& pattern) {
  return std::ranges::any_of(Split(pattern, '|'), [&](const std::string& choice) {
    Words wanted = WordsOf(choice);
    // The mark has to go before the words are compared. It also settles the choice by itself, so
    // that beside "~" an ending "..." is an ordinary word.
    if (std::erase(wanted, "~") > 0) return std::ranges::is_permutation(wanted, WordsOf(actual));
    return choice.ends_with("...") ? actual.starts_with(choice.substr(0, choice.size() - 3))
                                   : actual == Line(wanted);
  });
}

std::vector<Piece> PlainCards(std::vector<Piece> more) {
  using Nature = CardData::Nature;
  using Race = CardData::Race;
  std::vector<Piece> cards = {Minion(1, 2).Cost(1).Of(Race::Goblin).Named("imp"),
                              Minion(3, 2).Cost(2).Of(Nature::Green).Of(Race::Beast).Named("wolf"),
                              Minion(4, 5).Cost(4).Of(Nature::Blue).Of(Race::Dragon).Named("drake"),
                              Spell(Do("SpendAllMana")).Cost(3).Named("bolt")};
  cards.insert(cards.end(), more.begin(), more.end());
  return cards;
}

Position OrdinaryPosition(const Piece& played, std::vector<Piece> more) {
  // The drake reads 4/3(5) and the champion has 15 health of 20, so healing has something to
  // change.
  return {.mine = {.board = {"imp", Piece("drake").Damaged(2)},
                   .hand = {played, "wolf", "bolt"},
                   .deck = {{"imp", "bolt", "drake", "wolf"}},
                   .graveyard = {"wolf", "bolt", "drake"},
                   .shieldCards = {"drake"},
                   .gems = {"imp", "imp", "wolf", "drake", "bolt"},
                   .health = 15},
          .enemy = {.board = {"wolf", "drake"},
                    .hand = {"imp", "imp", "imp", "imp"},
                    .deck = {{"wolf", "wolf", "wolf"}},
                    .graveyard = {"imp"},
                    .shieldCards = {"wolf", "wolf"},
                    .mana = 3,
                    .gems = {"imp", "drake", "imp"}},
          .cards = PlainCards(std::move(more))};
}

std::string Describe(const Pawn& pawn) {
  std::string text = fmt::format("{}:{}/{}", pawn.GetId(), pawn.GetAtk(), pawn.GetHp());
  if (pawn.CheckIsDamaged()) text += fmt::format("({})", pawn.GetMaxHp());
  if (!pawn.GetCanUseActive()) text += "*";
  for (const StatusPtr& status : pawn.GetStatusList()) {
    const std::string name = EnumName(status->statusType());
    const bool isEndless = status->lifetime == Status::kEndless;
    // An endless Buff already shows in attack and health, so it is left out like SummonSickness; a
    // Buff that will end is listed. A LightSeal of value 2 with lifetime 1 reads "+LightSeal=2@1".
    if (name == "SummonSickness" || (name.starts_with("Buff") && isEndless)) continue;
    text += "+" + name + (status->value != 0 ? fmt::format("={}", status->value) : "");
    if (!isEndless) text += fmt::format("@{}", status->lifetime);
  }
  return text;
}

std::string Describe(const Card& card) {
  const CardData& printed = *card.myCardData;
  std::string text = printed.cardId;
  // One changed number brings out all three: a wolf, printed 3/2 for 2, that now costs 1 reads
  // "wolf:3/2/1".
  if (card.cardAtkVal != printed.power || card.cardHPVal != printed.health ||
      card.cardManaVal != printed.cost)
    text += fmt::format(":{}/{}/{}", card.cardAtkVal, card.cardHPVal, card.cardManaVal);
  return card.GetInsightVal() == 0 ? text : fmt::format("{}+{}", text, card.GetInsightVal());
}

void Summarise(const Seat& seat, const std::string& name, Summary& summary, const std::string& spent) {
  Words row, hand, grave = seat.graveyard();
  for (size_t i = 0; i < seat.row().size(); ++i) row.push_back(Describe(*seat.pawn(i).ref));
  for (size_t i = 0; i < seat.hand().size(); ++i) hand.push_back(Describe(*seat.card(i).ref));
  // std::erase returns how many it removed, and that many copies make up this line. It has to run
  // before the .grave line is written, which would otherwise list them too.
  summary[name + ".spent"] = Line(Words(std::erase(grave, spent), spent));
  summary[name + ".row"] = Line(row);
  summary[name + ".hand"] = Line(hand);
  summary[name + ".grave"] = Line(grave);
  summary[name + ".deck"] = Line(seat.deck());
  summary[name + ".out"] = Line(seat.outOfGame());
  summary[name + ".shields"] = Line(seat.shields());
  summary[name + ".gems"] = Line(seat.gems());
  summary[name + ".mana"] = std::to_string(seat.mana());
  summary[name + ".health"] = std::to_string(seat.health());
}

}  // namespace gemward
