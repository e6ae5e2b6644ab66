#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace gemward {

namespace detail {

// What an object and the references to it share. It lasts as long as any of them.
class Lifeline {
 public:
  Lifeline() = default;
  Lifeline(const Lifeline& other) : state_(other.state_) {
    if (state_) ++state_->holders;  // NOLINT(clang-analyzer-core.uninitialized.Assign): State is made whole
  }
  Lifeline& operator=(Lifeline other) {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Lifeline();

  static Lifeline Begin();
  void End() { state_->alive = false; }
  bool alive() const { return state_ && state_->alive; }
  uint64_t serial() const { return state_ ? state_->serial : 0; }

 private:
  struct State {
    uint64_t serial;
    int holders;
    bool alive;
  };
  State* state_ = nullptr;
};

[[noreturn]] void ThrowAbsent(const char* signature);

}  // namespace detail

// Anything that a Ref can point to, and that can own listeners and tweens. A copy is a new object.
// One with routines of its own must be held by a shared_ptr, through which they keep it in memory.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { lifeline_.End(); }

  bool exists() const { return lifeline_.alive(); }

 protected:
  // From now on references read absent, though the memory may stay a while.
  void EndLife() { lifeline_.End(); }

 private:
  template <class T>
  friend class Ref;
  detail::Lifeline lifeline_ = detail::Lifeline::Begin();
};

// A weak reference: it reads absent once its object is destroyed. Using an absent one throws, and the engine
// logs that where it called in. References compare, sort and hash by identity, also when absent.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : object_(object) {
    if (object) lifeline_ = static_cast<const Object*>(object)->lifeline_;
  }
  Ref(T& object) : Ref(&object) {}
  template <std::derived_from<T> U>
  Ref(const std::shared_ptr<U>& object) : Ref(object.get()) {}
  template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
  Ref(const Ref<U>& other) : object_(other.get()), lifeline_(other.lifeline_) {}

  T* get() const { return lifeline_.alive() ? object_ : nullptr; }
  explicit operator bool() const { return lifeline_.alive(); }
  T& operator*() const {
    if (!lifeline_.alive()) detail::ThrowAbsent(__PRETTY_FUNCTION__);
    return *object_;  // NOLINT(clang-analyzer-core.uninitialized.UndefReturn): alive means an object
  }
  T* operator->() const { return &**this; }

  // Absent unless the object is a U.
  template <class U>
  Ref<U> As() const {
    return dynamic_cast<U*>(get());
  }

  uint64_t serial() const { return lifeline_.serial(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.serial() == b.serial(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
  friend std::strong_ordering operator<=>(const Ref& a, const Ref& b) { return a.serial() <=> b.serial(); }
  template <class U>
    requires(!std::same_as<U, T>)
  bool operator==(const Ref<U>& other) const {
    return serial() == other.serial();
  }

 private:
  template <class U>
  friend class Ref;
  T* object_ = nullptr;
  detail::Lifeline lifeline_;
};

using Action = std::function<void()>;

// Wraps a callback so that it does nothing once its owner is gone.
template <class Callback>
auto WhileAlive(Ref<Object> owner, Callback callback) {
  return [owner, callback = std::move(callback)]<class... Args>(Args&&... args) mutable {
    if (owner) callback(std::forward<Args>(args)...);
  };
}

// Logs the exception being handled as an error, naming the kind of call and whose it was.
void ReportException(const char* place, const Object* owner);

// How the engine calls into the game: a fault in one callback is logged and the frame goes on.
template <class Call>
void Guarded(const char* place, const Object* owner, Call&& call) {
  const Ref<const Object> watched(owner);
  try {
    call();
  } catch (const std::exception&) {
    ReportException(place, watched.get());
  }
}

// The object's class, without namespaces.
std::string ClassName(const Object& object);

}  // namespace gemward

template <class T>
struct std::hash<gemward::Ref<T>> {
  size_t operator()(const gemward::Ref<T>& ref) const { return ref.serial(); }
};
