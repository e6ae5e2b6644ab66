/*
 * Keeps idle nodes on a stack, so the last one returned is the first handed out. A PooledObject
 * tag on each node names its pool, and ReturnObject checks it.
 */
#include "game/data/util/simple_object_pooling.h"

#include "base/log.h"
#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(SimpleObjectPooling);

void SimpleObjectPooling::Describe(Binder& binder) { FIELDS(pool, pooledObj); }

void SimpleObjectPooling::Fill() {
  // Runs once, from Start or from an earlier GetObject, whichever comes first.
  if (std::exchange(isFilled_, true) || !pool) return;
  poolStack_ = pool->children();
  for (const Ref<Node>& object : poolStack_) object->Add<PooledObject>().pool = this;
}

Node& SimpleObjectPooling::GetObject() {
  Fill();
  // Idle nodes may have been destroyed since they were stacked, and their references now read as
  // null.
  std::erase(poolStack_, nullptr);
  // An empty stock grows by a new node, tagged so that it can be returned here.
  if (poolStack_.empty()) {
    Node& object = Instantiate(pooledObj);
    object.Add<PooledObject>().pool = this;
    return object;
  }
  Node& object = *poolStack_.back();
  poolStack_.pop_back();
  object.SetParent(nullptr, true);
  return object;
}

void SimpleObjectPooling::ReturnObject(Node& object, bool isMovePosition) {
  const Ref<PooledObject> tag = object.Get<PooledObject>();
  if (!tag || tag->pool.get() != this)
    return LogError("[Error] - trying to return {} to the wrong pool!", object.name);
  object.SetParent(pool, true);
  if (isMovePosition) object.SetLocalPosition(Vec3(0));
  // Returned twice, it would be handed to two users.
  if (std::ranges::count(poolStack_, Ref<Node>(object)) == 0) poolStack_.emplace_back(object);
}

}  // namespace gemward
