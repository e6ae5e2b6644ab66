/*
 * Turns what a piece of work throws into error lines, which several threads may add to one list.
 */
#include "packer/source/content_error.h"

#include <algorithm>

namespace gemward::packer {

void Problems::Guard(std::string_view place, const std::function<void()>& work) {
  try {
    work();
  } catch (const ContentError& error) {
    // This text already starts with its own place.
    Add(error.what());
  } catch (const std::exception& error) {
    Add(fmt::format("{}: {}", place, error.what()));
  }
}

void Problems::Add(std::string line) {
  const std::lock_guard lock(mutex_);
  if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
}

}  // namespace gemward::packer
