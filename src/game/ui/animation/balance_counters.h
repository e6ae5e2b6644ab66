#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace gemward {

class NoiseBarScaler;
class Text;

// The balances at the top of the menus.

// Shows a balance at once, or counts it from the old number to the new one over `seconds`.
void ShowBalance(const Ref<Text>& label, int from, int to, bool animate, float seconds);

// Dust as "amount/limit", and as its share of the limit on the bar.
void ShowDust(Text& label, NoiseBarScaler& bar, float amount, int limit);
// Counts the dust shown from one amount to another over `seconds`.
Routine CountDust(Ref<Text> label, Ref<NoiseBarScaler> bar, int from, int to, int limit, float seconds);

}  // namespace gemward
