#pragma once

#include <map>

#include "engine/scene/component.h"

namespace gemward {

// Plays clips on the nodes around it, passing from state to state as its parameters change.
// docs/content.md shows how states, tracks, events and transitions are written. When it is enabled each
// layer starts in its first state, unless another was played meanwhile. Deactivation clears the parameters.
class Animator : public Component {
 public:
  Animator();
  ~Animator() override;
  void Describe(Binder& binder) override;

  // A parameter exists once it is set or a transition names it, and starts as false or 0.
  void SetTrigger(const std::string& name) { parameters_[name] = 1; }
  void ResetTrigger(const std::string& name) { parameters_[name] = 0; }
  void SetBool(const std::string& name, bool value) { parameters_[name] = value ? 1 : 0; }
  void SetInteger(const std::string& name, int value) { parameters_[name] = static_cast<float>(value); }
  void SetFloat(const std::string& name, float value) { parameters_[name] = value; }
  bool GetBool(const std::string& name) const { return GetFloat(name) != 0; }
  float GetFloat(const std::string& name) const;

  // Shows that moment at once, in whichever layer has the state. The events before it are skipped.
  void Play(std::string_view state, float normalizedTime = 0);
  bool HasState(std::string_view state) const;
  bool IsInState(std::string_view state) const;
  // Of the first layer's current state. A looping one counts on past 1.
  float normalizedTime() const;
  float StateSeconds(std::string_view state) const;

  // 0 holds the pose; below 0 plays backwards.
  float speed = 1;

 private:
  struct Layer;

  void OnEnable() override;
  void OnDisable() override;
  void Advance();

  std::vector<Layer> layers_;
  std::map<std::string, float, std::less<>> parameters_;
  int listener_ = 0;
};

// A component with values that clips can drive, such as "alpha", "color" and "fill".
class Animatable {
 public:
  // Numbers arrive in x, colours as red to alpha.
  using Setter = std::function<void(const glm::vec4&)>;

  virtual ~Animatable() = default;
  // Empty for a property that it does not have.
  virtual Setter AnimatedProperty(std::string_view name) = 0;
};

}  // namespace gemward
