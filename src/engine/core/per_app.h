#pragma once

#include <memory>

#include "engine/core/ref.h"

namespace gemward {

namespace detail {
using SlotMaker = std::shared_ptr<void> (*)();
int NewSlot();
void* CurrentSlot(int slot, SlotMaker make);
}  // namespace detail

// A static of which each running client has its own, value-initialised when that client first uses it.
//
//   static inline PerApp<bool> isBlocked;   ...   if (*isBlocked) return;
template <class T>
class PerApp {
 public:
  PerApp() = default;
  PerApp(const PerApp&) = delete;

  T& operator*() const {
    return *static_cast<T*>(
        detail::CurrentSlot(slot_, []() -> std::shared_ptr<void> { return std::make_shared<T>(); }));
  }
  T* operator->() const { return &**this; }

 private:
  int slot_ = detail::NewSlot();
};

// The current client's single instance of a class. It reads absent once that is destroyed.
//
//   static inline Instance<Board> instance;   ...   instance = this;   ...   Board::instance->Settle();
template <class T>
class Instance {
 public:
  Instance& operator=(Ref<T> object) {
    *ref_ = std::move(object);
    return *this;
  }

  // For the Awake of a manager that outlives scenes. Destroys a second one's node and returns false.
  bool ClaimPersistent(T* component) {
    if (*this && get() != component) {
      component->node().Destroy();
      return false;
    }
    *this = component;
    component->node().MakePersistent();
    return true;
  }

  T* get() const { return ref_->get(); }
  explicit operator bool() const { return get(); }
  operator Ref<T>() const { return *ref_; }
  T& operator*() const { return **ref_; }
  T* operator->() const { return &**ref_; }

 private:
  PerApp<Ref<T>> ref_;
};

}  // namespace gemward
