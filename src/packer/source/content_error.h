#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace gemward::packer {

// Something wrong with the content, at a place such as "content/cards/red.yaml:12".
class ContentError : public std::runtime_error {
 public:
  template <class... Args>
  ContentError(std::string_view place, fmt::format_string<Args...> format, Args&&... args)
      : std::runtime_error(std::string(place) + ": " + fmt::vformat(format, fmt::make_format_args(args...))) {
  }
};

// Gathers errors, from any thread, so that one run reports all of them.
class Problems {
 public:
  // Runs the work and keeps what it throws. An error that names no place of its own is put at `place`.
  void Guard(std::string_view place, const std::function<void()>& work);

  // Each line once, in the order met.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void Add(std::string line);

  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace gemward::packer
