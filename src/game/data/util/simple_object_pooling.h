#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// Hands out nodes of one template and takes them back for reuse. It leaves their active state alone.
class SimpleObjectPooling : public Component {
 public:
  void Describe(Binder& binder) override;

  // At the top of the active scene.
  Node& GetObject();
  // One that came from elsewhere is logged and left as it is.
  void ReturnObject(Node& object, bool isMovePosition);

  Ref<Node> pool;  // the parent of the idle nodes; the children that it starts with are the first stock
  Template pooledObj;

 private:
  void Start() override { Fill(); }
  void Fill();

  std::vector<Ref<Node>> poolStack_;
  bool isFilled_ = false;
};

// Marks a node as belonging to a pool.
class PooledObject : public Component {
 public:
  Ref<SimpleObjectPooling> pool;
};

}  // namespace gemward
