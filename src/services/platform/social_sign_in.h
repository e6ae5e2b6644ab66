#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gemward {

// Who a provider says the player is.
struct SocialIdentity {
  std::string userId;
  std::string userName;
  // The token or code by which the backend asks the provider. A secret.
  std::string credential;
};

// Stands in for a provider's sign-in dialog. None is shipped, so a sign-in fails as not available unless
// whoever runs the client plugs a source of identities in.
class SocialSignIn {
 public:
  using Callback = std::function<void(const std::optional<SocialIdentity>& identity)>;

  // Once a frame. Every callback comes from here.
  void Poll();

  bool available() const { return source != nullptr; }
  void SignIn(Callback callback) { waiting_.push_back(std::move(callback)); }

  // Gives nothing when the player cancels.
  std::function<std::optional<SocialIdentity>()> source;

 private:
  std::vector<Callback> waiting_;
};

}  // namespace gemward
