/*
 * Tests how the address of a connection's client is found: from PROXY headers in their text and
 * binary versions, from the forwarding headers of HTTP, and through the addresses and ranges that
 * both rest on. Most checks are tables whose rows pair an input with its outcome, and the loop
 * behind each table names the row or prints the input that failed. The binary headers are put
 * together by V2 from the signature and a block of addresses. Clients are compared as text, with
 * "" for no address.
 */
#include "net/sockets/client_address.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace gemward::net {
namespace {

using Status = ProxyHeader::Status;
using namespace std::string_literals;

// The length is given because the fifth byte is zero: made from the bare literal, the string would
// end after four bytes.
const std::string kSignature("\r\n\r\n\0\r\nQUIT\n", 12);

// A version 2 header: its command and family bytes, then what follows the length.
std::string V2(uint8_t versionAndCommand, uint8_t familyAndTransport, const std::string& rest) {
  // The length takes two bytes, the high one first, so `rest` must stay under 65536 bytes. With
  // the 12 bytes of kV4Addresses the header comes to 12 + 2 + 2 + 12 = 28 bytes.
  return kSignature + static_cast<char>(versionAndCommand) + static_cast<char>(familyAndTransport) +
         static_cast<char>(rest.size() >> 8) + static_cast<char>(rest.size() & 0xff) + rest;
}

// Source, destination and two ports, in 4 + 4 + 2 + 2 = 12 bytes. The s suffix matters here, as a
// plain literal would be cut at its first zero byte.
const std::string kV4Addresses = "\xc0\x00\x02\x01"s + "\x0a\x00\x00\x01"s + "\x1f\x90\x1c\xe8"s;
// The same order with addresses of 16 bytes: 4 + 11 + 1 for the source, 16 zeros for the
// destination and 4 for the ports, 36 in all.
const std::string kV6Addresses =
    "\x20\x01\x0d\xb8"s + std::string(11, '\0') + "\x01"s + std::string(16, '\0') + "\x1f\x90\x1c\xe8"s;

// For texts that must be addresses: value() throws on one that does not parse, so a mistyped test
// fails at once instead of comparing two empty results.
IpAddress Ip(const char* text) { return IpAddress::Parse(text).value(); }

// Rows that expect Incomplete or Invalid leave out the last two fields, which are not looked at
// for them.
struct HeaderCase {
  const char* name;
  std::string received;
  Status status;
  // When complete: the header's size, and the client's address or "" for none.
  size_t size = 0;
  std::string source;
};

TEST(ClientAddressTest, ProxyHeadersOfBothVersions) {
  // Kept by itself so that its row can append a request and still expect v1.size(): what follows
  // the header must not be counted in.
  const std::string v1 = "PROXY TCP4 192.0.2.1 10.0.0.1 56324 7440\r\n";
  // Nothing follows the length, so this is the shortest binary header, 12 + 2 + 2 = 16 bytes.
  const std::string local = V2(0x20, 0x00, "");
  // Incomplete is for a start that more bytes may still finish; Invalid is expected without
  // waiting for them. So a stated length of 0xffff is refused with just 12 bytes of it there, and
  // so is a text header that has reached 114 bytes without a line end. Sizes cover extensions too:
  // 16 + 36 + 5 = 57 for the IPv6 row that has one.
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
    // A wrong status has been reported by now; going on would only add failures about a size and a
    // source that mean nothing.
    if (test.status != Status::Complete || header.status != Status::Complete) continue;
    EXPECT_EQ(header.size, test.size) << test.name;
    // A row with "" also fails when an address is given, so local and unknown headers must not
    // pass on the addresses they carry.
    EXPECT_EQ(header.source ? header.source->ToString() : "", test.source) << test.name;
  }
}

// What a connection sends may come in any number of pieces: every start of a header waits for the rest, and a
// changed byte anywhere never takes more than has come, nor reads past it.
TEST(ClientAddressTest, ProxyHeadersInPiecesAndWithBytesChanged) {
  // One of each shape: text, binary with addresses and an extension, and binary with nothing after
  // the length.
  const std::string headers[] = {"PROXY TCP6 2001:db8::1 ::1 65535 0\r\n",
                                 V2(0x21, 0x21, kV6Addresses + "\x04\x00\x02xy"s), V2(0x20, 0x00, "")};
  // The seed is fixed and mt19937 gives the same numbers everywhere, so a failing round comes back
  // on the next run.
  std::mt19937 random(7);
  for (const std::string& whole : headers) {
    // From the empty string up to one byte short of the whole, where the header must not be taken
    // as finished yet.
    for (size_t length = 0; length < whole.size(); ++length)
      EXPECT_EQ(ParseProxyHeader(whole.substr(0, length)).status, Status::Incomplete) << length;
    for (int round = 0; round < 20'000; ++round) {
      std::string changed = whole;
      // One to three changes, which may hit the same byte twice or write the value it had, so some
      // rounds leave the header as it was.
      for (int count = 1 + static_cast<int>(random() % 3); count > 0; --count)
        changed[random() % changed.size()] = static_cast<char>(random());
      // The + 1 lets the full length come up as well; otherwise every changed header would also be
      // cut short.
      changed.resize(random() % (changed.size() + 1));
      const ProxyHeader header = ParseProxyHeader(changed);
      // A changed header may rightly end in any status, so only what a complete one claims can be
      // checked.
      if (header.status == Status::Complete) {
        EXPECT_LE(header.size, changed.size());
        // The shortest header there is, "PROXY UNKNOWN\r\n", has 15 bytes, and the shortest binary
        // one 16.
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
  // Parse takes a bare address and nothing around it: no port, brackets or trailing space. It
  // answers a bad text with an empty result, where AddressRange::Parse throws.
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
  // The prefix length must be plain digits within 32 or 128. A sign, a space or a leading zero is
  // refused even where the number would fit, as in /-0 and /08.
  for (const char* text : {"10.0.0.0/33", "::/129", "1.2.3.4/", "1.2.3.4/-1", "10.0.0.0/-0", "10.0.0.0/+8",
                           "1.2.3.4/8x", "1.2.3.4/ 8", "example.org/8", "10.0.0.0/08", "::/00", "fd00::/08"})
    EXPECT_THROW(AddressRange::Parse(text), std::invalid_argument) << text;

  // Wide is wider than any network of proxies, however it is written.
  for (const char* wide : {"0.0.0.0/0", "::/0", "10.0.0.0/7", "128.0.0.0/1", "::/8", "::/80", "2000::/3"})
    EXPECT_TRUE(AddressRange::Parse(wide).IsWide()) << wide;
  // In IPv4 the border lies between /7 and /8. In IPv6 the length alone does not settle it:
  // fc00::/7 is narrow, while the longer ::/8 and ::/80 are wide. ::/80 takes in every mapped IPv4
  // address, since ::ffff:a.b.c.d begins with 80 zero bits, and ::/96 does not reach them.
  for (const char* narrow : {"10.0.0.0/8", "0.0.0.0/8", "fd00::/8", "fc00::/7", "::/96", "127.0.0.1", "::1"})
    EXPECT_FALSE(AddressRange::Parse(narrow).IsWide()) << narrow;
}

// Only what the trusted proxies wrote is read, from the end: nothing that a client wrote ahead of it, however
// it is broken, quoted or long, takes in what they added after it. Where no address can be read in its place,
// there is no client's address at all, rather than a proxy's.
TEST(ClientAddressTest, TheClientIsTheFirstAddressFromTheEndThatNoTrustedProxyHas) {
  const std::vector<AddressRange> trusted = {AddressRange::Parse("127.0.0.1"),
                                             AddressRange::Parse("10.0.0.0/8")};
  const IpAddress proxy = Ip("127.0.0.1");
  std::string longList;
  // Each round adds 25 characters with one quote that is opened and never closed in its entry,
  // 50,000 characters in all. The client must still be found behind them.
  for (int count = 0; count < 2000; ++count) longList += "198.51.100.1, \"10.0.0.7, ";
  // The rows hold string_views, so this text needs a variable that outlives the table; a temporary
  // would be gone before the loop reads it.
  const std::string longListAtTheClient = longList + "203.0.113.7";
  constexpr auto kXff = ForwardingHeader::XForwardedFor;
  constexpr auto kForwarded = ForwardingHeader::Forwarded;
  const struct {
    const char* name;
    ForwardingHeader header;
    std::vector<std::string_view> values;
    // "" where none can be read.
    const char* client;
  } cases[] = {
      {"one address", kXff, {"203.0.113.7"}, "203.0.113.7"},
      {"the client's own in front", kXff, {"198.51.100.1, 203.0.113.7"}, "203.0.113.7"},
      {"a line of its own", kXff, {"198.51.100.1", "203.0.113.7"}, "203.0.113.7"},
      {"through a trusted proxy", kXff, {"198.51.100.1,203.0.113.7 , 10.1.2.3"}, "203.0.113.7"},
      {"with a port", kXff, {"203.0.113.7:5000"}, "203.0.113.7"},
      {"IPv6 with a port", kXff, {"[2001:db8::1]:443"}, "2001:db8::1"},
      {"IPv6", kXff, {"2001:db8::1"}, "2001:db8::1"},
      {"an unbalanced quote ahead", kXff, {"\", 203.0.113.7"}, "203.0.113.7"},
      {"a quoted list ahead", kXff, {"\"198.51.100.1, 198.51.100.2\", 203.0.113.7"}, "203.0.113.7"},
      {"a quote on a line of its own", kXff, {"\"", "203.0.113.7"}, "203.0.113.7"},
      {"lines joined by the proxy", kXff, {"198.51.100.1, \", 203.0.113.7"}, "203.0.113.7"},
      {"empty elements", kXff, {", , 203.0.113.7,", ""}, "203.0.113.7"},
      {"an empty element before a trusted one", kXff, {"203.0.113.7, , 10.0.0.3"}, "203.0.113.7"},
      {"a hidden name ahead", kXff, {"_hidden, unknown, 203.0.113.7"}, "203.0.113.7"},
      {"an over-long list ahead", kXff, {longListAtTheClient}, "203.0.113.7"},
      {"no quoting in the proxy's entry", kXff, {"\"203.0.113.7\""}, ""},
      {"unknown", kXff, {"198.51.100.1, unknown"}, ""},
      {"a hidden name", kXff, {"198.51.100.1, _hidden"}, ""},
      {"a bad port", kXff, {"198.51.100.1, 10.0.0.3:99999"}, ""},
      {"two addresses in one entry", kXff, {"198.51.100.1 203.0.113.7"}, ""},
      {"only trusted proxies", kXff, {"10.0.0.9, 10.0.0.8"}, ""},
      {"no header", kXff, {}, ""},
      {"an empty header", kXff, {" , "}, ""},
      {"an element", kForwarded, {"for=192.0.2.60;proto=http;by=203.0.113.43"}, "192.0.2.60"},
      {"IPv6 quoted", kForwarded, {"for=\"[2001:db8:cafe::17]:4711\""}, "2001:db8:cafe::17"},
      {"IPv4 quoted", kForwarded, {"for=\"203.0.113.7\""}, "203.0.113.7"},
      {"another element ahead", kForwarded, {"for=198.51.100.1, For=203.0.113.7"}, "203.0.113.7"},
      {"a quoted comma", kForwarded, {"by=\"a,b\";for=203.0.113.7"}, "203.0.113.7"},
      {"an escaped quote", kForwarded, {"for=203.0.113.7;by=\"a\\\",b\""}, "203.0.113.7"},
      {"an unbalanced quote ahead", kForwarded, {"for=\", for=203.0.113.7"}, "203.0.113.7"},
      {"an unbalanced quote ahead of IPv6", kForwarded, {"for=\", for=\"[2001:db8::9]:1\""}, "2001:db8::9"},
      {"a quote on a line of its own",
       kForwarded,
       {"for=\"[2001:db8::1]\", for=\"", "for=203.0.113.7"},
       "203.0.113.7"},
      {"an empty element ahead", kForwarded, {", for=203.0.113.7"}, "203.0.113.7"},
      {"a hidden name ahead", kForwarded, {"for=_hidden, for=unknown, for=203.0.113.7"}, "203.0.113.7"},
      {"a hidden name", kForwarded, {"for=198.51.100.1, for=_hidden"}, ""},
      {"a hidden name quoted", kForwarded, {"for=198.51.100.1, for=\"_gazonk\""}, ""},
      {"unknown", kForwarded, {"for=198.51.100.1, for=unknown"}, ""},
      {"no for", kForwarded, {"for=198.51.100.1, proto=https"}, ""},
      {"two fors", kForwarded, {"for=198.51.100.1;for=203.0.113.7"}, ""},
      {"an unbalanced quote", kForwarded, {"for=\"203.0.113.7"}, ""},
      {"a pair without a value", kForwarded, {"for=203.0.113.7;secret"}, ""},
  };
  for (const auto& test : cases) {
    const std::optional<IpAddress> client = ForwardedClient(test.header, test.values, proxy, trusted);
    EXPECT_EQ(client ? client->ToString() : "", test.client) << test.name;
  }
  // A peer that no one trusts is the client, whatever it says.
  EXPECT_EQ(ForwardedClient(kXff, {"203.0.113.7"}, Ip("198.51.100.9"), trusted), Ip("198.51.100.9"));
  // Without a header the peer itself is still the answer here, whereas the "no header" row, with a
  // trusted peer, expects none.
  EXPECT_EQ(ForwardedClient(kXff, {}, Ip("198.51.100.9"), trusted), Ip("198.51.100.9"));
}

}  // namespace
}  // namespace gemward::net
