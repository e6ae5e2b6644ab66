#include "net/sockets/client_address.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace gemward::net {
namespace {

constexpr std::array<uint8_t, 12> kV4Prefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

constexpr std::string_view kV1Start = "PROXY ";
// With its line end, the longest line that version 1 allows.
constexpr size_t kMaxV1Bytes = 107;
constexpr std::string_view kV2Signature{"\r\n\r\n\0\r\nQUIT\n", 12};
constexpr size_t kV2FixedBytes = 16;

// Of version 2's fourth and fifth bytes.
enum : uint8_t { kLocal = 0x0, kProxy = 0x1 };
enum : uint8_t { kUnspecified = 0x0, kInet = 0x1, kInet6 = 0x2, kUnix = 0x3 };
enum : uint8_t { kStream = 0x1 };
constexpr size_t kInetBytes = 12;
constexpr size_t kInet6Bytes = 36;

constexpr ProxyHeader kIncomplete{ProxyHeader::Status::Incomplete};
constexpr ProxyHeader kInvalid{ProxyHeader::Status::Invalid};

// Whether `received` is as long as `start`, or the start of it, and so may become it.
bool MayStartWith(std::string_view received, std::string_view start) {
  const size_t length = std::min(received.size(), start.size());
  return received.substr(0, length) == start.substr(0, length);
}

std::vector<std::string_view> SplitBySpaces(std::string_view line) {
  std::vector<std::string_view> words;
  for (size_t space; (space = line.find(' ')) != std::string_view::npos; line.remove_prefix(space + 1))
    words.push_back(line.substr(0, space));
  words.push_back(line);
  return words;
}

bool IsPort(std::string_view text) {
  unsigned port = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, port);
  // Without a sign, or a leading zero but for zero itself.
  return !text.empty() && text.size() <= 5 && error == std::errc() && rest == end && port <= 65535 &&
         (text[0] != '0' || text.size() == 1);
}

std::optional<IpAddress> ParseOfFamily(int family, std::string_view text) {
  const std::optional<IpAddress> address = IpAddress::Parse(text);
  const bool isV4Text = text.find(':') == std::string_view::npos;
  if (!address || isV4Text != (family == AF_INET)) return std::nullopt;
  return address;
}

ProxyHeader ParseV1(std::string_view received) {
  const size_t end = received.substr(0, kMaxV1Bytes).find("\r\n");
  if (end == std::string_view::npos) {
    // Only printable text comes before the line's end.
    const std::string_view line = received.substr(0, std::min(received.size(), kMaxV1Bytes));
    const bool isText = std::ranges::all_of(line, [](char c) { return (c >= ' ' && c <= '~') || c == '\r'; });
    const bool isBrokenEnd = line.find('\r') != std::string_view::npos && line.find('\r') + 1 < line.size();
    return received.size() >= kMaxV1Bytes || !isText || isBrokenEnd ? kInvalid : kIncomplete;
  }
  const std::string_view line = received.substr(kV1Start.size(), end - kV1Start.size());
  if (!std::ranges::all_of(line, [](char c) { return c >= ' ' && c <= '~'; })) return kInvalid;
  const ProxyHeader whole{ProxyHeader::Status::Complete, end + 2};
  const std::vector<std::string_view> words = SplitBySpaces(line);
  // The proxy could not tell: whatever follows is to be ignored.
  if (words[0] == "UNKNOWN") return whole;
  if (words.size() != 5 || (words[0] != "TCP4" && words[0] != "TCP6")) return kInvalid;
  const int family = words[0] == "TCP4" ? AF_INET : AF_INET6;
  const std::optional<IpAddress> source = ParseOfFamily(family, words[1]);
  if (!source || !ParseOfFamily(family, words[2]) || !IsPort(words[3]) || !IsPort(words[4])) return kInvalid;
  return {ProxyHeader::Status::Complete, whole.size, source};
}

ProxyHeader ParseV2(std::string_view received) {
  if (received.size() < kV2FixedBytes) return kIncomplete;
  const auto byte = [&](size_t index) { return static_cast<uint8_t>(received[index]); };
  const uint8_t version = byte(12) >> 4;
  const uint8_t command = byte(12) & 0xf;
  const uint8_t family = byte(13) >> 4;
  const uint8_t transport = byte(13) & 0xf;
  const size_t length = size_t{byte(14)} << 8 | byte(15);
  const size_t size = kV2FixedBytes + length;
  if (version != 2 || (command != kLocal && command != kProxy) || family > kUnix ||
      size > kMaxProxyHeaderBytes)
    return kInvalid;
  if (received.size() < size) return kIncomplete;
  const ProxyHeader whole{ProxyHeader::Status::Complete, size};
  // The proxy's own connection, whose addresses are the connection's.
  if (command == kLocal || family == kUnspecified || family == kUnix) return whole;
  if (transport != kStream || length < (family == kInet ? kInetBytes : kInet6Bytes)) return kInvalid;
  const auto* addresses = reinterpret_cast<const uint8_t*>(received.data() + kV2FixedBytes);
  return {ProxyHeader::Status::Complete, size,
          family == kInet ? IpAddress::FromV4(addresses) : IpAddress::FromV6(addresses)};
}

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// Splits at the separator where it stands outside quotes. Empty when a quote is left open.
std::optional<std::vector<std::string_view>> SplitOutsideQuotes(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  bool isQuoted = false;
  size_t start = 0;
  for (size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    if (isQuoted && c == '\\') {
      ++index;
    } else if (c == '"') {
      isQuoted = !isQuoted;
    } else if (c == separator && !isQuoted) {
      parts.push_back(text.substr(start, index - start));
      start = index + 1;
    }
  }
  if (isQuoted) return std::nullopt;
  parts.push_back(text.substr(start));
  return parts;
}

// The entries of one line of X-Forwarded-For, the last first.
std::vector<std::string_view> EntriesFromTheEnd(std::string_view line) {
  std::vector<std::string_view> entries;
  size_t end = line.size();
  for (size_t comma; (comma = line.substr(0, end).rfind(',')) != std::string_view::npos; end = comma)
    entries.push_back(line.substr(comma + 1, end - comma - 1));
  entries.push_back(line.substr(0, end));
  return entries;
}

// The elements of one line of Forwarded, the last first: split at the commas outside quoted strings as seen
// from the end, where the proxies add theirs, so that whatever a client wrote ahead of them, such as a quote
// left open, stays in the client's own elements. An element that a quote was left open in comes out as is, to
// fail its reading.
std::vector<std::string_view> ElementsFromTheEnd(std::string_view line) {
  std::vector<std::string_view> elements;
  bool isQuoted = false;
  size_t end = line.size();
  for (size_t index = line.size(); index-- > 0;) {
    const char c = line[index];
    if (c == '"') {
      // Within a quoted string, a quote after an odd number of backslashes is one of its characters.
      size_t slashes = 0;
      while (slashes < index && line[index - slashes - 1] == '\\') ++slashes;
      if (!isQuoted || slashes % 2 == 0) isQuoted = !isQuoted;
    } else if (c == ',' && !isQuoted) {
      elements.push_back(line.substr(index + 1, end - index - 1));
      end = index;
    }
  }
  elements.push_back(line.substr(0, end));
  return elements;
}

// "1.2.3.4", "1.2.3.4:80", "::1", "[::1]" or "[::1]:80".
std::optional<IpAddress> ParseNode(std::string_view node) {
  if (node.starts_with('[')) {
    const size_t close = node.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view rest = node.substr(close + 1);
    if (!rest.empty() && !(rest.starts_with(':') && IsPort(rest.substr(1)))) return std::nullopt;
    return ParseOfFamily(AF_INET6, node.substr(1, close - 1));
  }
  const size_t colon = node.find(':');
  if (colon != std::string_view::npos && node.find(':', colon + 1) == std::string_view::npos) {
    if (!IsPort(node.substr(colon + 1))) return std::nullopt;
    return ParseOfFamily(AF_INET, node.substr(0, colon));
  }
  return IpAddress::Parse(node);
}

bool IsSameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The "for" of one element of Forwarded, such as `for=192.0.2.60;proto=http;by=203.0.113.43`. Empty when the
// element is broken, or names no address for it or more than one.
std::optional<IpAddress> ForwardedFor(std::string_view element) {
  const std::optional<std::vector<std::string_view>> pairs = SplitOutsideQuotes(element, ';');
  if (!pairs) return std::nullopt;
  std::optional<std::string_view> value;
  for (const std::string_view pair : *pairs) {
    if (Trimmed(pair).empty()) continue;
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    if (!IsSameName(Trimmed(pair.substr(0, equals)), "for")) continue;
    if (value) return std::nullopt;
    value = Trimmed(pair.substr(equals + 1));
  }
  if (!value) return std::nullopt;
  if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
    value = value->substr(1, value->size() - 2);
  // An address needs no escapes, and no quote stands inside one.
  if (value->find_first_of("\\\"") != std::string_view::npos) return std::nullopt;
  return ParseNode(*value);
}

}  // namespace

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
  // Long enough for any address in text, with room for its terminator.
  char terminated[INET6_ADDRSTRLEN + 1];
  if (text.empty() || text.size() >= sizeof(terminated) || text.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::memcpy(terminated, text.data(), text.size());
  terminated[text.size()] = '\0';
  uint8_t bytes[16];
  if (inet_pton(AF_INET, terminated, bytes) == 1) return FromV4(bytes);
  if (inet_pton(AF_INET6, terminated, bytes) == 1) return FromV6(bytes);
  return std::nullopt;
}

IpAddress IpAddress::FromV4(const uint8_t* fourBytes) {
  IpAddress address;
  std::ranges::copy(kV4Prefix, address.bytes.begin());
  std::copy_n(fourBytes, 4, address.bytes.begin() + kV4Prefix.size());
  return address;
}

IpAddress IpAddress::FromV6(const uint8_t* sixteenBytes) {
  IpAddress address;
  std::copy_n(sixteenBytes, address.bytes.size(), address.bytes.begin());
  return address;
}

bool IpAddress::IsV4() const { return std::equal(kV4Prefix.begin(), kV4Prefix.end(), bytes.begin()); }

bool IpAddress::IsLoopback() const {
  static constexpr std::array<uint8_t, 16> kV6Loopback = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return IsV4() ? bytes[kV4Prefix.size()] == 127 : bytes == kV6Loopback;
}

std::string IpAddress::ToString() const {
  char text[INET6_ADDRSTRLEN];
  const bool isV4 = IsV4();
  inet_ntop(isV4 ? AF_INET : AF_INET6, bytes.data() + (isV4 ? kV4Prefix.size() : 0), text, sizeof(text));
  return text;
}

AddressRange AddressRange::Parse(std::string_view text) {
  const size_t slash = text.find('/');
  const std::optional<IpAddress> first = IpAddress::Parse(text.substr(0, slash));
  AddressRange range{.first = first.value_or(IpAddress())};
  bool isValid = first.has_value();
  if (isValid && slash != std::string_view::npos) {
    const std::string_view bits = text.substr(slash + 1);
    const int most = first->IsV4() ? 32 : 128;
    const char* end = bits.data() + bits.size();
    const auto [rest, error] = std::from_chars(bits.data(), end, range.bits);
    // Digits alone: a sign, even on zero, is no length, and "08" may be meant as octal or as a typing slip.
    isValid = !bits.empty() && std::isdigit(static_cast<unsigned char>(bits[0])) && error == std::errc() &&
              rest == end && range.bits <= most && (bits[0] != '0' || bits.size() == 1);
    if (first->IsV4()) range.bits += 128 - most;
  }
  if (!isValid) {
    throw std::invalid_argument(
        fmt::format("\"{}\" is not an address or a network, such as 10.0.0.0/8 or fd00::/8", text));
  }
  return range;
}

bool AddressRange::Contains(const IpAddress& address) const {
  for (int bit = 0; bit < bits; ++bit) {
    const uint8_t mask = 0x80 >> (bit % 8);
    if ((address.bytes[bit / 8] & mask) != (first.bytes[bit / 8] & mask)) return false;
  }
  return true;
}

bool AddressRange::IsWide() const {
  const IpAddress anyV4 = IpAddress::FromV4(std::array<uint8_t, 4>{}.data());
  // A range of the IPv6 form that holds every IPv4 address holds them as its IPv4 form would.
  if (first.IsV4() || Contains(anyV4)) return bits < 128 - 32 + kWidestV4Bits;
  return bits < kWidestV6Bits;
}

bool AnyContains(const std::vector<AddressRange>& ranges, const IpAddress& address) {
  return std::ranges::any_of(ranges, [&](const AddressRange& range) { return range.Contains(address); });
}

ProxyHeader ParseProxyHeader(std::string_view received) {
  if (received.empty()) return kIncomplete;
  if (MayStartWith(received, kV1Start))
    return received.size() < kV1Start.size() ? kIncomplete : ParseV1(received);
  if (MayStartWith(received, kV2Signature))
    return received.size() < kV2Signature.size() ? kIncomplete : ParseV2(received);
  return kInvalid;
}

std::optional<ForwardingHeader> ForwardingHeaderNamed(std::string_view name) {
  for (const ForwardingHeader header : {ForwardingHeader::XForwardedFor, ForwardingHeader::Forwarded})
    if (IsSameName(name, NameOf(header))) return header;
  return std::nullopt;
}

std::string_view NameOf(ForwardingHeader header) {
  return header == ForwardingHeader::Forwarded ? "Forwarded" : "X-Forwarded-For";
}

std::optional<IpAddress> ForwardedClient(ForwardingHeader header, const std::vector<std::string_view>& values,
                                         const IpAddress& peer, const std::vector<AddressRange>& trusted) {
  if (!AnyContains(trusted, peer)) return peer;
  const bool isForwarded = header == ForwardingHeader::Forwarded;
  for (auto value = values.rbegin(); value != values.rend(); ++value) {
    const std::vector<std::string_view> entries =
        isForwarded ? ElementsFromTheEnd(*value) : EntriesFromTheEnd(*value);
    for (const std::string_view entry : entries) {
      if (Trimmed(entry).empty()) continue;
      const std::optional<IpAddress> named = isForwarded ? ForwardedFor(entry) : ParseNode(Trimmed(entry));
      if (!named || !AnyContains(trusted, *named)) return named;
    }
  }
  return std::nullopt;
}

}  // namespace gemward::net
