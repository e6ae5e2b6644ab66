#pragma once

// Who a connection is from when a proxy or a load balancer stands between the player and the server: the
// PROXY protocol's header at the start of the connection, and the forwarding headers of an HTTP request.
// Only the peers that the operator trusts are asked; any other says nothing of anyone but itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gemward::net {

// An IPv4 or IPv6 address. IPv4 is kept as IPv6 maps it, so that "1.2.3.4" and "::ffff:1.2.3.4" are one.
struct IpAddress {
  std::array<uint8_t, 16> bytes{};

  // From "1.2.3.4" or "::1"; empty at anything else, such as a name or an address with a port.
  static std::optional<IpAddress> Parse(std::string_view text);
  static IpAddress FromV4(const uint8_t* fourBytes);
  static IpAddress FromV6(const uint8_t* sixteenBytes);

  bool IsV4() const;
  bool IsLoopback() const;
  // "1.2.3.4" for IPv4, however it came.
  std::string ToString() const;

  bool operator==(const IpAddress&) const = default;
};

// An address, or a network of them: "10.0.0.0/8", "fd00::/8", "127.0.0.1".
struct AddressRange {
  IpAddress first;
  // Of the 128 of the IPv6 form.
  int bits = 128;

  // Throws std::invalid_argument at anything else, naming it.
  static AddressRange Parse(std::string_view text);
  bool Contains(const IpAddress& address) const;
  // Wider than any network of proxies: more of IPv4 than a /8, or of IPv6 than a /7 (the unique local
  // addresses), such as 0.0.0.0/0 or ::/0. Trusted, it would let the whole Internet name its own address.
  bool IsWide() const;
};

inline constexpr int kWidestV4Bits = 8;
inline constexpr int kWidestV6Bits = 7;

bool AnyContains(const std::vector<AddressRange>& ranges, const IpAddress& address);

// A PROXY protocol header, version 1 (a line of text) or 2 (binary), as it stands at the start of what has
// arrived so far.
struct ProxyHeader {
  enum class Status {
    // A start of a header that may yet be whole.
    Incomplete,
    // Not a header, or a broken one: the connection must end.
    Invalid,
    Complete,
  };
  Status status = Status::Incomplete;
  // When complete, the header's bytes, which come before the connection's own.
  size_t size = 0;
  // The client's address; empty when the header names none (the proxy's own connection, such as a health
  // check, or a family without addresses), when the connection's own address stands.
  std::optional<IpAddress> source;
};

// The longest header taken: an IPv6 header with 1 KiB of extensions, which cloud balancers add. A proxy that
// sends more is refused.
inline constexpr size_t kMaxProxyHeaderBytes = 16 + 36 + 1024;

// Reads no further than the header, so that what follows it stays the connection's.
ProxyHeader ParseProxyHeader(std::string_view received);

enum class ForwardingHeader { XForwardedFor, Forwarded };

// "X-Forwarded-For" or "Forwarded", as its header is named; empty at anything else.
std::optional<ForwardingHeader> ForwardingHeaderNamed(std::string_view name);
std::string_view NameOf(ForwardingHeader header);

// The client of a request that came from `peer` with these values of the header, in the order of their
// lines, which make one list. Each proxy adds the address that it was reached from at the end, so the list is
// read from its end while the addresses there are trusted proxies: the first that is not one is the client,
// and whatever stands before it the client wrote itself, which counts for nothing. Empty elements are passed
// over. X-Forwarded-For has no quoting: each comma ends an entry. A Forwarded line is split from its end, so
// that a quote that a client left open cannot take in the elements that the proxies added after it.
//
// Empty when no address can be read where the client's should be: an entry such as "unknown", a hidden name,
// a broken element, or a list that ends among the trusted proxies. A peer that is not trusted is the client,
// whatever it sent.
std::optional<IpAddress> ForwardedClient(ForwardingHeader header, const std::vector<std::string_view>& values,
                                         const IpAddress& peer, const std::vector<AddressRange>& trusted);

}  // namespace gemward::net
