#pragma once

namespace gemward {

class Binder;

// The small rule types that the computer opponents' configurations share.
struct SinglePlayUtility {
  // How a configuration walks a list: in order, from the end, or at random.
  enum class ListOperationType { AscendingOrder, DescendingOrder, Random };
  enum class ListCompairType { And, Or };
  // Player1 is the local player, Player2 the computer.
  enum class SideType { Player1, Player2, AnySide };

  // A test of a number against a configured one.
  struct CompairNumberOperation {
    enum class CompairType { EqualTo, LargerThan, LargerOrEqual, SmallerThan, SmallerOrEqual };

    void Describe(Binder& binder);
    bool Compair(int value) const;

    CompairType type = CompairType::EqualTo;
    int checkValue = 0;
  };
};

}  // namespace gemward
