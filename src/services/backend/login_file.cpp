/*
 * Reads the stored login once, at construction, and from then on answers from memory, rewriting
 * the whole file on each change.
 */
#include "services/backend/login_file.h"

#include "base/json.h"
#include "base/log.h"
#include "net/backend_protocol.h"

namespace gemward {

LoginFile::LoginFile(Path path) : path_(std::move(path)) {
  // A file that is missing or does not parse counts as an empty login, which leads to a new device
  // id below.
  const Json stored = ParseJson(ReadFile(path_).value_or("")).value_or(Json());
  const JsonView login(stored);
  deviceId_ = login["deviceId"].String();
  authToken_ = login["authToken"].String();
  userId_ = login["userId"].String();
  if (!deviceId_.empty()) return;
  deviceId_ = net::backend::NewSecret();
  Save();
}

void LoginFile::Remember(std::string authToken, std::string userId) {
  authToken_ = std::move(authToken);
  userId_ = std::move(userId);
  Save();
}

void LoginFile::Save() const {
  if (path_.empty()) return;
  const JsonObject login{{"deviceId", deviceId_}, {"authToken", authToken_}, {"userId", userId_}};
  // A failed write is only logged; the values in memory stay in use for this run.
  if (!WriteFile(path_, ToText(login), FileAccess::OwnerOnly))
    LogWarning("The login cannot be kept in {}", path_.string());
}

}  // namespace gemward
