/*
 * Exposes the handler that removes the effect to the binder.
 */
#include "game/cards/face/card_shatter.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(CardShatter);

void CardShatter::Describe(Binder& binder) { METHOD(ShatterAnimationEnded); }

}  // namespace gemward
