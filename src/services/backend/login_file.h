#pragma once

#include <string>

#include "base/files.h"

namespace gemward {

// What this device keeps to be recognised by one server, in a file that only its owner can read.
class LoginFile {
 public:
  // Makes a device id when the file holds none. An empty path keeps everything in memory.
  explicit LoginFile(Path path);

  const std::string& deviceId() const { return deviceId_; }
  const std::string& authToken() const { return authToken_; }
  const std::string& userId() const { return userId_; }

  void Remember(std::string authToken, std::string userId);
  // The device id stays: it is a guest's only way back to the account.
  void Forget() { Remember({}, {}); }

 private:
  void Save() const;

  Path path_;
  std::string deviceId_;
  std::string authToken_;
  std::string userId_;
};

}  // namespace gemward
