#pragma once

#include "engine/scene/node.h"

namespace gemward {

// Where a cell of a list lies against the list's window, on the screen: below it, across its lower edge, or
// above that.
enum class Against { Below, AcrossTheFoot, Above };
Against PlaceAgainst(const Node& cell, const Node& window);

}  // namespace gemward
