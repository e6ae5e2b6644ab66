#pragma once

#include <string>
#include <vector>

namespace gemward {

// Where a card or its gold or plain twin is among the ids: the first place, or any one. -1 when it is
// nowhere.
int FindCardIndex(const std::vector<std::string>& cardIds, const std::string& cardId, bool isRandom);

}  // namespace gemward
