#pragma once

#include "game/ai/opponent_side.h"

namespace gemward::v1 {

using ai::Host;
using ai::kBot;
using ai::kPlayer;
using ai::Match;

}  // namespace gemward::v1
