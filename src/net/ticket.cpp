/*
 * Makes and checks strings signed with HMAC-SHA-256: a signature in hex, then the claim it covers,
 * which holds an expiry and a user id. A receipt is a ticket whose user id part carries six
 * fields, so ReadReceipt leaves signature and expiry to VerifyTicket and then splits the rest.
 * Signing and reading must agree on the layout and the key.
 */
#include "net/ticket.h"

#include <fmt/ranges.h>
#include <sodium.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "net/backend_protocol.h"

namespace gemward::net {
namespace {

using Digest = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

// Two hex digits for each of 32 bytes: 64 characters.
constexpr size_t kSignatureLength = 2 * std::tuple_size_v<Digest>;

// The padding keeps the length fixed: a byte of 10 gives "0a".
std::string Hex(const Digest& bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Works in steps because these calls take a key of any length, where the one-call form wants
// exactly 32 bytes. The key is used as text, not decoded from hex.
std::string Signature(std::string_view claim, std::string_view key) {
  crypto_auth_hmacsha256_state state;
  Digest digest;
  crypto_auth_hmacsha256_init(&state, Bytes(key), key.size());
  crypto_auth_hmacsha256_update(&state, Bytes(claim), claim.size());
  crypto_auth_hmacsha256_final(&state, digest.data());
  return Hex(digest);
}

// As the second field, it tells a receipt from a claim such as FriendMatchSeat's, which has
// "friend" there.
constexpr std::string_view kReceiptMark = "receipt";

// The whole text must be the number: "", "12x" and a value out of range give nothing.
template <class Number>
std::optional<Number> ReadNumber(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

// For user "ann" and an expiry count of 1700 the claim is ".1700.ann"; both dots are signed too.
std::string SignTicket(std::string_view userId, Time expiry, std::string_view key) {
  const std::string claim = fmt::format(".{}.{}", expiry.time_since_epoch().count(), userId);
  return Signature(claim, key) + claim;
}

std::optional<TicketClaim> ReadTicket(std::string_view ticket, Time now, std::string_view key) {
  // The claim has at least one character after this, so stepping over its first dot below stays in
  // range.
  if (key.empty() || ticket.size() <= kSignatureLength) return std::nullopt;
  const std::string_view claim = ticket.substr(kSignatureLength);
  // Compares in constant time, and before any parsing, so that only claims signed with this key
  // are taken apart.
  if (sodium_memcmp(ticket.data(), Signature(claim, key).data(), kSignatureLength) != 0) return std::nullopt;

  Duration::rep expiry = 0;
  const char* end = claim.data() + claim.size();
  // Reading stops at the second dot and the rest is the user id, dots included: ".1700.a.b" gives
  // "a.b".
  const char* separator = std::from_chars(claim.data() + 1, end, expiry).ptr;
  // A ticket whose expiry equals now has already expired.
  if (separator == end || Time(Duration(expiry)) <= now) return std::nullopt;
  return TicketClaim{std::string(separator + 1, end), Time(Duration(expiry))};
}

std::optional<std::string> VerifyTicket(std::string_view ticket, Time now, std::string_view key) {
  std::optional<TicketClaim> claim = ReadTicket(ticket, now, key);
  if (!claim) return std::nullopt;
  return std::move(claim->userId);
}

std::string FriendMatchSeat(std::string_view userId, int creator, int joiner) {
  return fmt::format("{}/friend/{}/{}", userId, creator, joiner);
}

// The fields in order, joined by '/': no user id or room name holds one.
std::string SignReceipt(const MatchReceipt& receipt, std::string_view key) {
  const std::string claim =
      fmt::format("{}/{}/{}/{}/{}/{}", receipt.userId, kReceiptMark, receipt.room, receipt.mode,
                  receipt.since.time_since_epoch().count(), receipt.opponent);
  // The life counts from the match's start, not from the signing.
  return SignTicket(claim, receipt.since + backend::kTicketLife, key);
}

std::optional<MatchReceipt> ReadReceipt(std::string_view receipt, Time now, std::string_view key) {
  const std::optional<std::string> claim = VerifyTicket(receipt, now, key);
  if (!claim) return std::nullopt;
  // These are views into the claim, which has to outlive them; the result copies what it keeps.
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t end = claim->find('/', start);
    // For the last field end is npos, and substr cuts the huge count down to what is left. Empty
    // fields are kept, so an empty opponent still makes six.
    fields.push_back(std::string_view(*claim).substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  constexpr size_t kFieldCount = 6;
  if (fields.size() != kFieldCount || fields[1] != kReceiptMark) return std::nullopt;
  const std::optional<int> mode = ReadNumber<int>(fields[3]);
  const std::optional<Duration::rep> since = ReadNumber<Duration::rep>(fields[4]);
  if (!mode || !since) return std::nullopt;
  return MatchReceipt{.userId = std::string(fields[0]),
                      .room = std::string(fields[2]),
                      .mode = *mode,
                      .opponent = std::string(fields[5]),
                      .since = Time(Duration(*since))};
}

std::string NewTicketKey() {
  // Calling this again does no harm: sodium_init returns 1 when it has already run, and only a
  // negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("No source of random numbers");
  Digest key;
  randombytes_buf(key.data(), key.size());
  return Hex(key);
}

}  // namespace gemward::net
