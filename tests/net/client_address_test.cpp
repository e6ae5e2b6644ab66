#include "net/sockets/client_address.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace gemward::net {
namespace {

using Status = ProxyHeader::Status;
using namespace std::string_literals;

const std::string kSignature("\r\n\r\n\0\r\nQUIT\n", 12);

// A version 2 header: its command and family bytes, then what follows the length.
std::string V2(uint8_t versionAndCommand, uint8_t familyAndTransport, const std::string& rest) {
  return kSignature + static_cast<char>(versionAndCommand) + static_cast<char>(familyAndTransport) +
         static_cast<char>(rest.size() >> 8) + static_cast<char>(rest.size() & 0xff) + rest;
}

const std::string kV4Addresses = "\xc0\x00\x02\x01"s + "\x0a\x00\x00\x01"s + "\x1f\x90\x1c\xe8"s;
const std::string kV6Addresses =
    "\x20\x01\x0d\xb8"s + std::string(11, '\0') + "\x01"s + std::string(16, '\0') + "\x1f\x90\x1c\xe8"s;

IpAddress Ip(const char* text) { return IpAddress::Parse(text).value(); }

struct HeaderCase {
  const char* name;
  std::string received;
  Status status;
  // When complete: the header's size, and the client's address or "" for none.
  size_t size = 0;
  std::string source;
};

TEST(ClientAddressTest, ProxyHeadersOfBothVersions) {
  const std::string v1 = "PROXY TCP4 192.0.2.1 10.0.0.1 56324 7440\r\n";
  const std::string local = V2(0x20, 0x00, "");
  const HeaderCase cases[] = {
      {"v1 IPv4, with the request behind it", v1 + "GET / HTTP/1.1\r\n", Status::Complete, v1.size(),
       "192.0.2.1"},
      {"v1 IPv6", "PROXY TCP6 2001:db8::1 ::1 65535 0\r\n", Status::Complete, 36, "2001:db8::1"},
      {"v1 unknown", "PROXY UNKNOWN\r\n\x16\x03", Status::Complete, 15, ""},
      {"v1 unknown with addresses", "PROXY UNKNOWN ff::1 ff::2 1 2\r\n", Status::Complete, 31, ""},
      {"v1 begun", "PRO", Status::Incomplete},
      {"v1 half", "PROXY TCP4 192.0.2.1 10.0.", Status::Incomplete},
      {"v1 line end begun", "PROXY TCP4 192.0.2.1 10.0.0.1 1 2\r", Status::Incomplete},
      {"v1 too few words", "PROXY TCP4 192.0.2.1 10.0.0.1 80\r\n", Status::Invalid},
      {"v1 too many words", "PROXY TCP4 192.0.2.1 10.0.0.1 80 80 80\r\n", Status::Invalid},
      {"v1 two spaces", "PROXY TCP4  192.0.2.1 10.0.0.1 80 80\r\n", Status::Invalid},
      {"v1 family not the address's", "PROXY TCP4 ::1 ::1 80 80\r\n", Status::Invalid},
      {"v1 name for an address", "PROXY TCP4 localhost 10.0.0.1 80 80\r\n", Status::Invalid},
      {"v1 port too large", "PROXY TCP4 192.0.2.1 10.0.0.1 65536 80\r\n", Status::Invalid},
      {"v1 port with a sign", "PROXY TCP4 192.0.2.1 10.0.0.1 +80 80\r\n", Status::Invalid},
      {"v1 port with a leading zero", "PROXY TCP4 192.0.2.1 10.0.0.1 080 80\r\n", Status::Invalid},
      {"v1 other protocol", "PROXY UDP4 192.0.2.1 10.0.0.1 80 80\r\n", Status::Invalid},
      {"v1 bare line feed", "PROXY TCP4 192.0.2.1 10.0.0.1 80 80\n", Status::Invalid},
      {"v1 carriage return inside", "PROXY TCP4 192.0.2.1\r10.0.0.1 80 80", Status::Invalid},
      {"v1 zero byte", "PROXY TCP4 192.0.2.1\0"s, Status::Invalid},
      {"v1 without an end", "PROXY UNKNOWN " + std::string(100, 'a'), Status::Invalid},
      {"v2 IPv4, with the request behind it", V2(0x21, 0x11, kV4Addresses) + "GET", Status::Complete, 28,
       "192.0.2.1"},
      {"v2 IPv6 with extensions", V2(0x21, 0x21, kV6Addresses + "\x04\x00\x02xy"s), Status::Complete, 57,
       "2001:db8::1"},
      {"v2 local, as a health check", local + "\x16", Status::Complete, 16, ""},
      {"v2 local with addresses", V2(0x20, 0x11, kV4Addresses), Status::Complete, 28, ""},
      {"v2 unspecified family", V2(0x21, 0x00, ""), Status::Complete, 16, ""},
      {"v2 unix sockets", V2(0x21, 0x31, std::string(216, '\0')), Status::Complete, 232, ""},
      {"v2 signature begun", kSignature.substr(0, 7), Status::Incomplete},
      {"v2 fixed part begun", kSignature + "\x21\x11", Status::Incomplete},
      {"v2 addresses begun", V2(0x21, 0x11, kV4Addresses).substr(0, 20), Status::Incomplete},
      {"v2 version 1", V2(0x11, 0x11, kV4Addresses), Status::Invalid},
      {"v2 unknown command", V2(0x22, 0x11, kV4Addresses), Status::Invalid},
      {"v2 unknown family", V2(0x21, 0x41, kV4Addresses), Status::Invalid},
      {"v2 datagrams", V2(0x21, 0x12, kV4Addresses), Status::Invalid},
      {"v2 addresses cut short", V2(0x21, 0x11, kV4Addresses.substr(0, 8)), Status::Invalid},
      {"v2 longer than taken, before it all comes", (kSignature + "\x21\x11\xff\xff") + kV4Addresses,
       Status::Invalid},
      {"v2 signature broken", "\r\n\r\n\0\r\nQUIX\n\x21\x11\0\0"s, Status::Invalid},
      {"a request without a header", "GET / HTTP/1.1\r\n", Status::Invalid},
      {"TLS without a header", "\x16\x03\x01\x02\x00"s, Status::Invalid},
      {"nothing yet", "", Status::Incomplete},
  };
  for (const HeaderCase& test : cases) {
    const ProxyHeader header = ParseProxyHeader(test.received);
    EXPECT_EQ(header.status, test.status) << test.name;
    if (test.status != Status::Complete || header.status != Status::Complete) continue;
    EXPECT_EQ(header.size, test.size) << test.name;
    EXPECT_EQ(header.source ? header.source->ToString() : "", test.source) << test.name;
  }
}

// What a connection sends may come in any number of pieces: every start of a header waits for the rest, and a
// changed byte anywhere never takes more than has come, nor reads past it.
TEST(ClientAddressTest, ProxyHeadersInPiecesAndWithBytesChanged) {
  const std::string headers[] = {"PROXY TCP6 2001:db8::1 ::1 65535 0\r\n",
                                 V2(0x21, 0x21, kV6Addresses + "\x04\x00\x02xy"s), V2(0x20, 0x00, "")};
  std::mt19937 random(7);
  for (const std::string& whole : headers) {
    for (size_t length = 0; length < whole.size(); ++length)
      EXPECT_EQ(ParseProxyHeader(whole.substr(0, length)).status, Status::Incomplete) << length;
    for (int round = 0; round < 20'000; ++round) {
      std::string changed = whole;
      for (int count = 1 + static_cast<int>(random() % 3); count > 0; --count)
        changed[random() % changed.size()] = static_cast<char>(random());
      changed.resize(random() % (changed.size() + 1));
      const ProxyHeader header = ParseProxyHeader(changed);
      if (header.status == Status::Complete) {
        EXPECT_LE(header.size, changed.size());
        EXPECT_GE(header.size, 15U);
      }
    }
  }
}

TEST(ClientAddressTest, AddressesAndNetworks) {
  EXPECT_EQ(Ip("::ffff:192.0.2.1"), Ip("192.0.2.1"));
  EXPECT_EQ(Ip("::ffff:192.0.2.1").ToString(), "192.0.2.1");
  EXPECT_TRUE(Ip("127.0.0.2").IsLoopback());
  EXPECT_TRUE(Ip("::ffff:127.0.0.2").IsLoopback());
  EXPECT_TRUE(Ip("::1").IsLoopback());
  EXPECT_FALSE(Ip("::2").IsLoopback());
  for (const char* text : {"", "1.2.3", "1.2.3.4:80", "[::1]", "localhost", "1.2.3.4 "})
    EXPECT_FALSE(IpAddress::Parse(text)) << text;

  const struct {
    const char* range;
    const char* inside;
    const char* outside;
  } cases[] = {{"10.0.0.0/8", "10.255.0.1", "11.0.0.1"},
               {"127.0.0.1", "::ffff:127.0.0.1", "127.0.0.2"},
               {"0.0.0.0/0", "203.0.113.7", "::1"},
               {"fd00::/8", "fd12::1", "fe00::1"},
               {"192.0.2.128/25", "192.0.2.200", "192.0.2.127"},
               {"::1", "::1", "127.0.0.1"}};
  for (const auto& test : cases) {
    const AddressRange range = AddressRange::Parse(test.range);
    EXPECT_TRUE(range.Contains(Ip(test.inside))) << test.range;
    EXPECT_FALSE(range.Contains(Ip(test.outside))) << test.range;
  }
  for (const char* text : {"10.0.0.0/33", "::/129", "1.2.3.4/", "1.2.3.4/-1", "1.2.3.4/8x", "example.org/8"})
    EXPECT_THROW(AddressRange::Parse(text), std::invalid_argument) << text;
}

TEST(ClientAddressTest, TheClientIsTheFirstAddressFromTheEndThatNoTrustedProxyHas) {
  const std::vector<AddressRange> trusted = {AddressRange::Parse("127.0.0.1"),
                                             AddressRange::Parse("10.0.0.0/8")};
  const IpAddress proxy = Ip("127.0.0.1");
  const struct {
    ForwardingHeader header;
    std::vector<std::string_view> values;
    const char* client;
  } cases[] = {
      {ForwardingHeader::XForwardedFor, {"203.0.113.7"}, "203.0.113.7"},
      // A client's own header goes ahead of what the proxy adds.
      {ForwardingHeader::XForwardedFor, {"198.51.100.1, 203.0.113.7"}, "203.0.113.7"},
      {ForwardingHeader::XForwardedFor, {"198.51.100.1", "203.0.113.7"}, "203.0.113.7"},
      {ForwardingHeader::XForwardedFor, {"198.51.100.1,203.0.113.7 , 10.1.2.3"}, "203.0.113.7"},
      {ForwardingHeader::XForwardedFor, {"10.0.0.9, 10.0.0.8"}, "10.0.0.9"},
      {ForwardingHeader::XForwardedFor, {"203.0.113.7:5000"}, "203.0.113.7"},
      {ForwardingHeader::XForwardedFor, {"[2001:db8::1]:443"}, "2001:db8::1"},
      {ForwardingHeader::XForwardedFor, {"2001:db8::1"}, "2001:db8::1"},
      {ForwardingHeader::XForwardedFor, {"198.51.100.1, unknown"}, "127.0.0.1"},
      {ForwardingHeader::XForwardedFor, {"198.51.100.1, 10.0.0.3, "}, "127.0.0.1"},
      {ForwardingHeader::XForwardedFor, {"198.51.100.1, 10.0.0.3:99999"}, "127.0.0.1"},
      {ForwardingHeader::XForwardedFor, {}, "127.0.0.1"},
      {ForwardingHeader::Forwarded, {"for=192.0.2.60;proto=http;by=203.0.113.43"}, "192.0.2.60"},
      {ForwardingHeader::Forwarded, {"for=\"[2001:db8:cafe::17]:4711\""}, "2001:db8:cafe::17"},
      {ForwardingHeader::Forwarded, {"for=198.51.100.1, For=203.0.113.7"}, "203.0.113.7"},
      {ForwardingHeader::Forwarded, {"by=\"a,b\";for=203.0.113.7"}, "203.0.113.7"},
      {ForwardingHeader::Forwarded, {"for=198.51.100.1, for=_hidden"}, "127.0.0.1"},
      {ForwardingHeader::Forwarded, {"proto=https"}, "127.0.0.1"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(ForwardedClient(test.header, test.values, proxy, trusted).ToString(), test.client)
        << test.values.size() << " " << (test.values.empty() ? "" : test.values[0]);
  }
  // A peer that no one trusts is the client, whatever it says.
  EXPECT_EQ(ForwardedClient(ForwardingHeader::XForwardedFor, {"203.0.113.7"}, Ip("198.51.100.9"), trusted),
            Ip("198.51.100.9"));
}

}  // namespace
}  // namespace gemward::net
