#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace gemward {

class Client;

// Where a cell of a list lies against the list's window, on the screen: below it, across its lower edge, or
// above that.
enum class Against { Below, AcrossTheFoot, Above };
Against PlaceAgainst(const Node& cell, const Node& window);

// Of the nodes at the paths, those that show are to stand on one place of the screen, and with `sameWords`
// to say the same: how they differ, or nothing.
std::string HowTheyDiffer(Client& client, const std::vector<std::string>& paths, bool sameWords);

}  // namespace gemward
