#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gemward::net {

inline constexpr uint16_t kDefaultPort = 7440;

// Where a server listens.
struct Address {
  bool isSecure = false;
  std::string host = "127.0.0.1";
  uint16_t port = kDefaultPort;

  // From "host", "host:port" or "[::1]:port".
  static std::optional<Address> FromHostAndPort(std::string_view text);
  // The same after "wss://" (with TLS) or "ws://".
  static std::optional<Address> FromUrl(std::string_view url);

  std::string HostAndPort() const;
  std::string Url() const;
  bool IsLoopback() const;
};

}  // namespace gemward::net
