#pragma once

namespace gemward {

// The kind of a match, as the backend numbers it.
enum class BattleMode { Casual = 1, Ranking, FriendMatch, Single, Training, Story };

}  // namespace gemward
