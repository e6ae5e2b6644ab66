#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace gemward {

// Stands in for a push message service. A desktop has none, so no token is issued unless whoever runs the
// client supplies one.
class PushMessaging {
 public:
  // Once a frame. Every callback comes from here.
  void Poll() {
    if (newToken_ && onToken) onToken(*std::exchange(newToken_, std::nullopt));
  }

  void IssueToken(std::string token) { newToken_ = std::move(token); }

  // A token waits until this is set.
  std::function<void(const std::string& token)> onToken;

 private:
  std::optional<std::string> newToken_;
};

}  // namespace gemward
