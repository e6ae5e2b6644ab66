#pragma once

#include <gtest/gtest.h>

#include "engine/core/enum_names.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "support/match/position.h"
#include "support/match/table.h"
#include "support/world.h"

namespace gemward {

class Duel;

// A pawn, champion or hand card, which a move can name on whichever client it is made.
struct Mark {
  enum class Kind { Pawn, Champion, Card };
  Side seat;
  Kind kind;
  int uniqueId;
};

// Reads as the object on the first client.
template <class T>
struct Marked : Mark {
  Ref<T> ref;

  T* operator->() const { return ref.operator->(); }
  explicit operator bool() const { return static_cast<bool>(ref); }
};

// One player of a duel. A person's moves are made by pointer input, the computer's by its own operations.
// Each move returns once the match is idle again, or over.
class Seat {
 public:
  using Ids = std::vector<std::string>;

  Seat(Duel& duel, Side seat) : duel_(duel), seat_(seat) {}

  // The client that plays this seat, made current, and which side the seat is there.
  Client& client() const;
  Side side() const;

  // All of these are read on the first client, and leave it current.
  Marked<Pawn> pawn(int slot) const;
  Marked<Card> card(int index) const;
  Marked<Champion> champion() const;
  int health() const { return champion()->GetHp(); }
  // Attack and health from left to right: {"3/2", "1/1"}.
  std::vector<std::string> row() const;
  Ids rowIds() const;
  Ids hand() const;
  Ids deck() const;
  Ids shields() const;
  Ids graveyard() const;
  Ids outOfGame() const;
  Ids gems() const;
  int mana() const;  // usable

  // A minion goes to the right end unless a slot is given.
  void Play(int handIndex, const std::vector<Mark>& targets = {}, std::optional<int> slot = {});
  void AddMana(int handIndex);
  void Attack(int slot, const Mark& target);
  void UseActive(int slot, const std::vector<Mark>& targets = {});
  void UseChampionSkill(const std::vector<Mark>& targets = {});
  // Returns when the other seat can act.
  void EndTurn();

 private:
  Duel& duel_;
  Side seat_;
};

// A match from a position, in which `mine` is to move. The computer does nothing unless told to. Online,
// the two clients must agree on the whole state of the match whenever they come to rest.
//
//   TEST_P(ShieldTest, AShieldBreaksIntoTheHand) {
//     Duel duel(GetParam(), {.mine = {.board = {Minion(5, 5)}}, .enemy = {.shields = 3}});
//     duel.mine().Attack(0, duel.enemy().champion());
//     EXPECT_EQ(duel.enemy().hand().size(), 1);
//   }
class Duel {
 public:
  Duel(DuelForm form, const Position& position, const World::Options& options = {});

  Seat& mine() { return seats_.mine; }
  Seat& enemy() { return seats_.enemy; }
  World& world() { return world_; }
  Table& table() { return table_; }
  DuelForm form() const { return table_.form(); }

  // A bare drag by the person whose turn it is, for input that should come to nothing.
  void Drag(const Mark& from, const Mark& to);
  // Waits until the match is idle or over on every client, and compares them.
  void Settle() { table_.Settle(); }
  // The node that a mark names on a seat's client.
  Ref<Node> NodeOf(const Mark& mark, const Seat& viewer);

 private:
  World world_;
  Table table_;
  PerSide<Seat> seats_;
};

// The fixture of a suite whose tests run in several forms.
//
//   DUEL_SUITE(ShieldTest, kBothForms);
class DuelTest : public testing::TestWithParam<DuelForm> {};

inline constexpr DuelForm kBothForms[] = {DuelForm::AgainstBot, DuelForm::Online};
inline constexpr DuelForm kAllForms[] = {DuelForm::AgainstBot, DuelForm::AsBot, DuelForm::Online};

inline void PrintTo(DuelForm form, std::ostream* out) { *out << EnumName(form); }

#define DUEL_SUITE(Name, forms) \
  using Name = DuelTest;        \
  INSTANTIATE_TEST_SUITE_P(, Name, testing::ValuesIn(forms), testing::PrintToStringParamName())

}  // namespace gemward
