#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/ref.h"

namespace gemward {

// Calls a copy of its listener list in subscription order. A listener is dropped when its owner is gone.
//
//   button->onClick.Add(this, [this] { Close(); });
//   button->onClick.Add(this, &Shop::Close);
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Ref<Object> owner, Callback callback) {
    Edit().push_back({std::move(owner), std::move(callback), ++lastId_});
    return lastId_;
  }
  template <class Owner, class Class, class... Params>
  int Add(Owner* owner, void (Class::*method)(Params...)) {
    return Add(Ref<Object>(owner), [owner, method](Args... args) { (owner->*method)(args...); });
  }
  // Replaces every listener with this one.
  void Set(Ref<Object> owner, Callback callback) {
    Clear();
    Add(std::move(owner), std::move(callback));
  }

  void Remove(int id) {
    std::erase_if(Edit(), [id](const Listener& listener) { return listener.id == id; });
  }
  void RemoveOwner(const Ref<Object>& owner) {
    std::erase_if(Edit(), [&owner](const Listener& listener) { return listener.owner == owner; });
  }
  void Clear() { listeners_.reset(); }
  bool empty() const { return !listeners_ || listeners_->empty(); }

  void operator()(Args... args) const {
    const auto listeners = listeners_;
    if (!listeners) return;
    for (const Listener& listener : *listeners) {
      if (listener.owner) Guarded("a listener", listener.owner.get(), [&] { listener.callback(args...); });
    }
  }

 private:
  struct Listener {
    Ref<Object> owner;
    Callback callback;
    int id;
  };
  using List = std::vector<Listener>;

  // A call under way keeps the list that it started with.
  List& Edit() {
    if (listeners_.use_count() != 1) listeners_ = std::make_shared<List>(listeners_ ? *listeners_ : List());
    std::erase_if(*listeners_, [](const Listener& listener) { return !listener.owner; });
    return *listeners_;
  }

  std::shared_ptr<List> listeners_;
  int lastId_ = 0;
};

extern template class Event<>;

}  // namespace gemward
