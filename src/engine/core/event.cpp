#include "engine/core/event.h"

namespace gemward {

template class Event<>;

}  // namespace gemward
