/*
 * Implements the counted state that outlives an object for its references, and the logging of
 * exceptions.
 */
#include "engine/core/ref.h"

#include <boost/core/demangle.hpp>

#include "base/log.h"

namespace gemward {
namespace detail {

Lifeline::~Lifeline() {
  // The count is a plain int, so an object and its references must stay on one thread.
  if (state_ && --state_->holders == 0) delete state_;
}

Lifeline Lifeline::Begin() {
  static uint64_t lastSerial = 0;
  Lifeline lifeline;
  // Serials start at 1, since 0 means no state, and are not reused, so a reference to a dead
  // object never equals one to a new object at the same address.
  lifeline.state_ = new State{.serial = ++lastSerial, .holders = 1, .alive = true};
  return lifeline;
}

void ThrowAbsent(const char* signature) {
  const std::string_view text = signature;
  throw std::logic_error(fmt::format("used an absent reference {}", text.substr(text.rfind('['))));
}

}  // namespace detail

std::string ClassName(const Object& object) {
  const std::string name = boost::core::demangle(typeid(object).name());
  // Without a colon, npos + 1 wraps to 0 and the whole name is kept.
  return name.substr(name.rfind(':') + 1);
}

void ReportException(const char* place, const Object* owner) {
  try {
    // Rethrowing needs an exception in flight, so call this only from a catch block.
    throw;
  } catch (const std::exception& error) {
    LogError("{} of {}: {}", place, owner ? ClassName(*owner) : "the engine", error.what());
  }
}

}  // namespace gemward
