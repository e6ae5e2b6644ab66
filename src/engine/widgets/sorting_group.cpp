/*
 * Opens a group on the stage before the node's own graphics and its children are added, so they
 * join it.
 */
#include "engine/widgets/sorting_group.h"

#include "engine/assets/binder.h"
#include "engine/widgets/stage.h"

namespace gemward {

REGISTER_TYPE(SortingGroup);

void SortingGroup::Describe(Binder& binder) { FIELDS(layer, order, apart); }

void SortingGroup::Influence(Placement& placement, Stage& stage) { stage.BeginGroup(*this, placement); }

}  // namespace gemward
