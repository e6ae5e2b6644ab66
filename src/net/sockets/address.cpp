/*
 * Parses server addresses from text and writes them back. FromUrl strips the scheme and leaves the
 * rest to FromHostAndPort, and Url builds on HostAndPort in the same way.
 */
#include "net/sockets/address.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <charconv>

namespace gemward::net {
namespace {

constexpr std::string_view kSecureScheme = "wss://";
constexpr std::string_view kPlainScheme = "ws://";

}  // namespace

std::optional<Address> Address::FromHostAndPort(std::string_view text) {
  Address address;
  // A closing bracket at the end means an IPv6 host without a port, whose colons belong to the
  // host; the default port then stays.
  const size_t colon = text.ends_with(']') ? std::string_view::npos : text.rfind(':');
  if (colon != std::string_view::npos) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data() + colon + 1, end, address.port);
    // Refuses an empty port, trailing characters and anything above 65535, which does not fit the
    // port's type.
    if (error != std::errc() || rest != end) return std::nullopt;
  }
  std::string_view host = text.substr(0, colon);
  const bool isBracketed = host.starts_with('[') && host.ends_with(']');
  if (isBracketed) host = host.substr(1, host.size() - 2);
  // IPv6 needs its brackets: a bare "::1" is split into host ":" and port 1, and the colon left in
  // the host refuses it here.
  if (host.empty() || host.find_first_of(isBracketed ? "/@ " : "/@ :") != std::string_view::npos)
    return std::nullopt;
  address.host = host;
  return address;
}

std::optional<Address> Address::FromUrl(std::string_view url) {
  const bool isSecure = url.starts_with(kSecureScheme);
  if (!isSecure && !url.starts_with(kPlainScheme)) return std::nullopt;
  url.remove_prefix((isSecure ? kSecureScheme : kPlainScheme).size());
  if (url.ends_with('/')) url.remove_suffix(1);
  std::optional<Address> address = FromHostAndPort(url);
  if (address) address->isSecure = isSecure;
  return address;
}

std::string Address::HostAndPort() const {
  // A host is stored without brackets, so one with a colon gets them back to keep the port
  // distinct.
  return host.find(':') == std::string::npos ? fmt::format("{}:{}", host, port)
                                             : fmt::format("[{}]:{}", host, port);
}

std::string Address::Url() const {
  return std::string(isSecure ? kSecureScheme : kPlainScheme) + HostAndPort();
}

bool Address::IsLoopback() const {
  in_addr ip{};
  if (inet_pton(AF_INET, host.c_str(), &ip) == 1)
    return ntohl(ip.s_addr) >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET;
  return host == "localhost" || host == "::1";
}

}  // namespace gemward::net
