#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// The first scene's one job: applies the full-screen preference and opens the title.
class LoadTitle : public Component {
 private:
  void Awake() override;
  void Start() override;
};

// Makes each persistent manager that does not exist yet, in the order of its list. It wakes with every visit
// to the title.
class Loader : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Awake() override;

  std::vector<Template> managers_;
};

}  // namespace gemward
