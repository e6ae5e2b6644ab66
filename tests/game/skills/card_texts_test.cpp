/*
 * Plays a card, or kills one, in a fixed small position and checks the whole position afterwards
 * as lines of text. Around builds the position, SummaryOf writes both sides down, and Untouched
 * turns that into what the bare arrival or death would leave. Changed then lays the case's
 * promised edits over it, and Mismatches compares the result with the summary taken after the
 * play. Lines that a case does not name are compared too, so an effect that the text does not
 * promise fails the test. The first summary and the target must be taken before the play, since
 * the duel changes in place.
 */
#include "game/data/cards/card_data_manager.h"
#include "game/data/util/text.h"
#include "game/skills/effects/position_summary.h"
#include "game/skills/skill_texts.h"

namespace gemward {
namespace {

using namespace skill_texts;

// A card of the game whose text speaks of its own play or death, and what that text promises in the position
// below, as the lines of the summary that change (see position_summary.h). "name += words" adds to the end of
// a line, "name -= word" takes one word out of it, and "a || b" allows either set of changes where chance
// picks a target.
struct TextCase {
  // With Play the card is in the hand and gets played. With Death it already stands on the row,
  // and the card played is the spell that kills it.
  enum class Way { Play, Death };

  // Together with the way this makes the test's name, which must be unique, so a card can have one
  // case for each way: p_36 has both, as "p_36" and "p_36_death".
  std::string cardId;
  // Empty when nothing may change beyond the card's own arrival or death. That still counts as one
  // set of changes, with no edits in it.
  std::string outcome;
  // An aimed case has to spell out Way::Play, since the aim comes after it in the braces.
  Way way = Way::Play;
  // Whom a chosen target is: "foe 0" and "my 1" are pawns by slot, "foe champion" and "my champion".
  std::string aim;
};

// GoogleTest finds this by its name and uses it to name the tests. Such names may hold just
// letters, digits and underscores, hence the plain "_death" ending.
void PrintTo(const TextCase& text, std::ostream* out) {
  *out << text.cardId << (text.way == TextCase::Way::Death ? "_death" : "");
}

constexpr auto kDeath = TextCase::Way::Death;

// clang-format off
const std::vector<TextCase> kCases = {
    // Drawing and cards into the hand.
    {"b_1", "my.hand = wolf+1 bolt | wolf bolt+1"},
    {"b_7", "my.hand = wolf bolt imp; my.deck = bolt drake wolf"},
    {"b_17", "foe.row = drake:4/5; foe.hand = imp imp imp imp wolf", TextCase::Way::Play, "foe 0"},
    {"b_20", "my.hand = wolf bolt drake; my.deck = imp bolt wolf", TextCase::Way::Play, "my 1"},
    {"b_34", "foe.row = ; foe.hand = imp imp imp imp wolf drake ~"},
    {"b_37", "my.hand = wolf bolt:0/0/0 imp bolt:0/0/0; my.deck = drake wolf"},
    {"p_16", "my.hand = wolf bolt imp; foe.grave = "},
    {"p_40", "my.hand = wolf bolt p_38"},
    {"w_8", "my.hand = wolf bolt imp; my.deck = bolt drake wolf"},
    {"w_16", "my.hand = wolf bolt imp; my.deck = bolt drake wolf; foe.hand = imp imp imp imp wolf; "
             "foe.deck = wolf wolf"},
    {"w_24", "foe.shields = wolf; foe.hand = imp imp imp imp wolf; my.hand = wolf bolt wolf",
     TextCase::Way::Play, "foe champion"},
    {"w_32", "my.hand = wolf:6/4/2 bolt"},
    {"y_12", "my.hand = drake bolt ~ | wolf drake ~; my.shields = wolf | bolt"},
    {"y_29", "my.hand = wolf bolt drake; my.health = 18"},
    // Conditions that this position does not meet: the card only arrives.
    {"b_12", ""},
    {"b_27", ""},
    {"g_39", ""},
    {"g_40", ""},
    {"r_16", ""},
    {"r_40", ""},
    {"w_22", ""},
    {"w_39", ""},
    {"w_40", ""},
    {"y_11", ""},
    {"y_38", ""},
    {"g_22", ""},
    {"p_14", ""},
    {"w_2", ""},
    {"p_21", "my.row = imp:1/2 drake:4/3(5) p_21:4/3*+Stealth..."},
    // Damage, healing and stats.
    {"b_39", "foe.row = wolf:3/1(2) drake:4/5 || foe.row = wolf:3/2 drake:4/4(5) || foe.health = 19"},
    {"r_1", "foe.row = wolf:3/1(2) drake:4/5", TextCase::Way::Play, "foe 0"},
    {"r_27", "foe.row = wolf:3/2 drake:4/3(5)", TextCase::Way::Play, "foe 1"},
    {"r_39", "my.mana = 0; foe.row = drake:4/5; foe.grave = imp wolf || "
             "my.mana = 0; foe.row = wolf:3/2 drake:4/3(5)"},
    {"r_31", "my.row = imp:1/2 drake:4/3(5) r_31:5/3(6)*; foe.row = drake:4/5; foe.grave = imp wolf || "
             "my.row = imp:1/2 drake:4/3(5) r_31:5/2(6)*; foe.row = wolf:3/2; foe.grave = imp drake"},
    {"g_25", "my.row = imp:1/2 drake:4/3(5) g_25:9/9*; my.mana = 0"},
    {"g_37", "my.row = imp:2/4 drake:8/6(8) g_37:8/8*..."},
    {"b_30", "my.row = imp:1/2 drake:4/3(5) b_30:4/4*..."},
    {"p_31", "my.row = imp:1/2 drake:4/3(5) p_31:3/3*..."},
    {"w_33", "my.row = imp:1/2 drake:4/3(5) w_33:10/10*..."},
    {"p_15", "my.row = imp:1/2 drake:4/3(5) p_15:3/3*; foe.row = wolf:3/2 drake:3/4...",
     TextCase::Way::Play, "foe 1"},
    {"p_24", "foe.row = wolf:3/2 drake:1/5", TextCase::Way::Play, "foe 1"},
    {"p_34", "my.row = imp:1/2 p_34:4/4*; my.grave += drake; foe.row = wolf:3/2; foe.grave = imp drake"},
    {"p_36", "foe.row = drake:1/2; foe.grave = imp wolf"},
    {"p_39", "foe.row = drake:4/3(5); foe.grave = imp wolf; foe.health = 18"},
    {"w_15", "my.row = imp:1/2 drake:6/3(5) w_15:2/3*"},
    {"y_20", "my.row = imp:1/2 drake:5/4(6) y_20:3/3*"},
    {"y_2", "my.health = 17", TextCase::Way::Play, "my champion"},
    {"y_31", "my.row = imp:1/2 drake:4/5 y_31:5/6*; my.health = 19"},
    {"y_7", "foe.row = wolf:3/2+LightSeal...", TextCase::Way::Play, "foe 0"},
    {"y_33", "my.row = imp:1/2+Gut=1 drake:4/3(5)+Gut=1 y_33:5/8*+BlockBuff..."},
    // Summons.
    {"b_29", "my.row = imp:1/2 drake:4/3(5) b_29:3/3* imp:3/3* ~", TextCase::Way::Play, "my 0"},
    {"b_36", "my.row = imp:1/2 drake:4/3(5) b_36:5/5* imp:3/3* drake:3/3* ~"},
    {"p_35", "my.row = imp:1/2 drake:4/3(5) p_35:5/5* wolf:3/2* drake:4/5* ~; my.grave = bolt"},
    {"w_6", "my.row = imp:1/2 drake:4/3(5) w_6:1/2* w_5:1/1* ~"},
    // The deck, the graveyard, the shields and the gems.
    {"p_1", "my.deck = drake wolf; my.grave += imp bolt"},
    {"p_8", "my.row = imp:1/2 drake:4/3(5) p_8:1/4*...; my.deck = bolt drake wolf; my.grave += imp"},
    {"p_29", "my.row = imp:1/2 drake:4/3(5) p_29:3/3*...; foe.shields = wolf; foe.grave = imp wolf"},
    {"p_32", "my.row = imp:1/2 drake:4/3(5) p_32:7/7*...; my.shields = ; my.grave += drake"},
    {"p_37", "my.grave = drake; foe.deck = wolf wolf wolf wolf bolt ~"},
    {"y_21", "my.deck = bolt drake wolf; my.shields = drake imp"},
    {"y_36", "my.deck = drake wolf; my.shields = drake imp bolt; my.health = 20"},
    {"y_39", "my.deck = bolt drake wolf; my.shields = drake imp"},
    {"g_6", "my.gems += g_50"},
    {"g_10", "my.hand = wolf bolt drake; my.gems -= drake; my.mana = 6 | 7"},
    {"g_24", "my.hand = wolf bolt imp | wolf bolt wolf | wolf bolt drake | wolf bolt filler"},
    {"g_16", "my.deck = bolt drake wolf; my.gems += imp; my.mana = 6 | 7"},
    {"p_28", "my.gems -= filler; my.mana = 3 | 4; my.grave += filler; foe.gems = imp drake; foe.mana = 2; "
             "foe.grave = imp imp"},
    // Deaths.
    {"b_5", "my.hand = wolf bolt imp", kDeath},
    {"g_15", "my.row = imp:1/2 drake:4/3(5) g_50:1/1* g_50:1/1*", kDeath},
    {"r_4", "foe.health = 19", kDeath},
    {"r_30", "my.row = imp:1/2 drake:4/3(5) r_30:3/2...; my.spent = ", kDeath},
    {"p_2", "my.row = imp:1/2 drake:4/3(5) d_6:1/1*", kDeath},
    {"p_7", "my.hand = wolf bolt imp; my.deck = bolt drake wolf", kDeath},
    {"p_20", "my.row = imp:1/2 drake:4/3(5) d_6:1/1* d_6:1/1*", kDeath},
    {"p_27", "my.hand = wolf bolt bolt | wolf bolt doom", kDeath},
    {"p_43", "foe.health = 19", kDeath},
    {"r_9", "foe.row = drake:4/5; foe.grave = imp wolf || foe.row = wolf:3/2 drake:4/3(5) || foe.health = 18 || "
            "foe.row = wolf:3/1(2) drake:4/4(5) || foe.row = wolf:3/1(2) drake:4/5; foe.health = 19 || "
            "foe.row = wolf:3/2 drake:4/4(5); foe.health = 19", kDeath},
    {"p_25", "my.deck = p_25 imp bolt drake wolf; my.spent = ", kDeath},
    {"p_36", "my.deck = imp bolt drake wolf p_36 ~; my.spent = ", kDeath},
    {"w_17", "my.hand = wolf bolt wolf", kDeath},
};
// clang-format on

// The card is played from the hand, or starts on the row and is put to death by a spell of the player's.
Position Around(const TextCase& text) {
  // Hits the rightmost of the player's pawns, which is the tested card because it is added at the
  // end of the row below. The 20 damage has to reach the health of each card tested this way.
  const Piece doom = Spell(Do("DealXDmg", "20", Select("Rightmost", "My", "MinionOnly"))).Named("doom");
  const bool isDeath = text.way == kDeath;
  // The first argument becomes hand card 0, the one that the test plays.
  Position position = OrdinaryPosition(isDeath ? Piece("doom") : Piece(text.cardId), {doom});
  // Enough for the dearest card, and room for one more gem.
  position.mine.mana = 9;
  // Must stay last on the row: doom picks the rightmost pawn, and Untouched drops the last word of
  // the row's line.
  if (isDeath) position.mine.board.emplace_back(text.cardId);
  return position;
}

// "foe 1" gives the enemy's pawn in slot 1, counted from 0. A first word other than "my" means the
// enemy, and a missing word throws.
Mark Aimed(Duel& duel, const std::string& aim) {
  const Words words = WordsOf(aim);
  Seat& seat = words.at(0) == "my" ? duel.mine() : duel.enemy();
  if (words.at(1) == "champion") return seat.champion();
  return seat.pawn(std::stoi(words.at(1)));
}

// Both sides write into one summary, kept apart by the prefixes "my" and "foe".
Summary SummaryOf(Duel& duel, const std::string& cardId) {
  Summary summary;
  Summarise(duel.mine(), "my", summary, cardId);
  Summarise(duel.enemy(), "foe", summary, cardId);
  return summary;
}

// The summary before the card, with what the card's own arrival or death changes.
Summary Untouched(const TextCase& text, Summary summary) {
  // Power, health and cost come from the card's data, so a case that does not name my.row or
  // my.mana need not repeat them. A case that sets one of these lines with "=" replaces it whole
  // and has to spell out the numbers.
  const CardData& card = *CardDataManager::instance->GetCardDataById(text.cardId);
  // The played card, be it the tested one or doom, has left the hand, and these two remain either
  // way.
  summary["my.hand"] = "wolf bolt";
  if (text.way == kDeath) {
    // The dying card is the last word of the row; it moves to my.spent and the spell to my.grave.
    // The mana line stays as it was, so doom is expected to cost nothing.
    Words row = WordsOf(summary["my.row"]);
    row.pop_back();
    summary["my.row"] = Line(row);
    summary["my.spent"] = text.cardId;
    summary["my.grave"] += " doom ~";
  } else {
    summary["my.row"] += fmt::format(" {}:{}/{}*", card.cardId, card.power, card.health);
    // The 9 is the mana that Around gives, so the two must change together. A card that costs 3
    // leaves 6.
    summary["my.mana"] = std::to_string(9 - card.cost);
  }
  return summary;
}

// One set of changes; a line named twice takes the last.
Summary Changed(const Summary& before, const std::string& changes) {
  Summary expected = before;
  // Marks such as "|", "~" and "..." are not read here: they stay in the line as words of the
  // pattern that Fits gets.
  for (const std::string& line : Split(changes, ';')) {
    const Words words = WordsOf(line);
    // An empty outcome, or a piece with no words in it, changes nothing.
    if (words.empty()) continue;
    // Word 0 names the line, word 1 is the sign, and the rest is the content. "my.shields = " has
    // no third word, which empties the line.
    const Words rest(words.begin() + 2, words.end());
    // A name that the summary lacks throws here, so a misspelt line cannot pass unnoticed.
    Words now = WordsOf(expected.at(words[0]));
    if (words[1] == "+=") {
      now.insert(now.end(), rest.begin(), rest.end());
    } else if (words[1] == "-=") {
      // Takes out the first match only, so of two equal words one stays. The word must be in the
      // line, since erase needs a real position.
      for (const std::string& word : rest) now.erase(std::ranges::find(now, word));
    } else {
      now = rest;
    }
    expected[words[0]] = Line(now);
  }
  return expected;
}

// Empty when each expected line fits; otherwise it holds a sentence for each line that does not,
// ready for the failure message.
std::string Mismatches(const Summary& actual, const Summary& expected) {
  std::string mismatches;
  for (const auto& [line, pattern] : expected) {
    if (!Fits(actual.at(line), pattern))
      mismatches += fmt::format("{} is \"{}\", not \"{}\"\n", line, actual.at(line), pattern);
  }
  return mismatches;
}

// The sets of changes of an outcome, parted by "||".
std::vector<std::string> Choices(const std::string& outcome) {
  constexpr std::string_view kBetween = "||";
  std::vector<std::string> choices;
  // "a || b" gives "a " and " b"; the spaces go when the words are split. With no "||" left the
  // remainder is the last choice, so even an empty outcome yields one choice to compare.
  for (size_t from = 0;;) {
    const size_t at = outcome.find(kBetween, from);
    choices.push_back(outcome.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return choices;
    from = at + kBetween.size();
  }
}

class CardTextTest : public testing::TestWithParam<TextCase> {};
INSTANTIATE_TEST_SUITE_P(, CardTextTest, testing::ValuesIn(kCases), testing::PrintToStringParamName());

// One choice has to fit in full; a mixture of two choices does not pass.
TEST_P(CardTextTest, DoesWhatItsTextSaysOnItsOwnPlayOrDeathAndNothingElse) {
  const TextCase& text = GetParam();
  for (const DuelForm form : kBothForms) {
    SCOPED_TRACE(EnumName(form));
    // A new duel for each form, so that the first play leaves no trace in the second.
    Duel duel(form, Around(text));
    const Summary before = Untouched(text, SummaryOf(duel, text.cardId));
    std::vector<Mark> targets;
    // The slots are those of the board before the card arrives.
    if (!text.aim.empty()) targets.push_back(Aimed(duel, text.aim));
    duel.mine().Play(0, targets);
    const Summary actual = SummaryOf(duel, text.cardId);

    std::string mismatches;
    bool fits = false;
    for (const std::string& choice : Choices(text.outcome)) {
      const std::string found = Mismatches(actual, Changed(before, choice));
      fits = fits || found.empty();
      // Gathered for each choice but shown only when none fits, with "--" closing the part of
      // each.
      mismatches += found + "--\n";
    }
    EXPECT_TRUE(fits) << mismatches;
  }
}

}  // namespace
}  // namespace gemward
