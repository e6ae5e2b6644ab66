#pragma once

namespace gemward {

// Where a card goes into a deck. Both the names and the numbers travel in moves.
enum class DeckPosition { Top, Bottom, Random };

}  // namespace gemward
