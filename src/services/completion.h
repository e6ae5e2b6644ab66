#pragma once

#include "engine/core/event.h"

namespace gemward {

// The callback of a request. It names an owner, and is not called once that is gone.
//
//   backend->GetPlayerInfo({this, [this](bool success, JsonView record) { ... }});
//   backend->GetPlayerInfo({this, &TitleManager::OnGetPlayerInfoFinished});
template <class... Args>
class Completion {
 public:
  // For a caller that does not care.
  Completion() = default;
  Completion(Ref<Object> owner, std::function<void(Args...)> callback) {
    if (callback) event_.Add(std::move(owner), std::move(callback));
  }
  template <class Owner, class Class, class... Params>
  Completion(Owner* owner, void (Class::*method)(Params...)) {
    event_.Add(owner, method);
  }

  void operator()(Args... args) const { event_(args...); }

 private:
  Event<Args...> event_;
};

}  // namespace gemward
