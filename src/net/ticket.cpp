#include "net/ticket.h"

#include <fmt/ranges.h>
#include <sodium.h>

#include <array>
#include <charconv>
#include <stdexcept>

namespace gemward::net {
namespace {

using Digest = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

constexpr size_t kSignatureLength = 2 * std::tuple_size_v<Digest>;

std::string Hex(const Digest& bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Signature(std::string_view claim, std::string_view key) {
  crypto_auth_hmacsha256_state state;
  Digest digest;
  crypto_auth_hmacsha256_init(&state, Bytes(key), key.size());
  crypto_auth_hmacsha256_update(&state, Bytes(claim), claim.size());
  crypto_auth_hmacsha256_final(&state, digest.data());
  return Hex(digest);
}

}  // namespace

std::string SignTicket(std::string_view userId, Time expiry, std::string_view key) {
  const std::string claim = fmt::format(".{}.{}", expiry.time_since_epoch().count(), userId);
  return Signature(claim, key) + claim;
}

std::optional<std::string> VerifyTicket(std::string_view ticket, Time now, std::string_view key) {
  if (key.empty() || ticket.size() <= kSignatureLength) return std::nullopt;
  const std::string_view claim = ticket.substr(kSignatureLength);
  if (sodium_memcmp(ticket.data(), Signature(claim, key).data(), kSignatureLength) != 0) return std::nullopt;

  Duration::rep expiry = 0;
  const char* end = claim.data() + claim.size();
  const char* separator = std::from_chars(claim.data() + 1, end, expiry).ptr;
  if (separator == end || Time(Duration(expiry)) <= now) return std::nullopt;
  return std::string(separator + 1, end);
}

std::string FriendMatchSeat(std::string_view userId, int creator, int joiner) {
  return fmt::format("{}/friend/{}/{}", userId, creator, joiner);
}

std::string NewTicketKey() {
  if (sodium_init() < 0) throw std::runtime_error("No source of random numbers");
  Digest key;
  randombytes_buf(key.data(), key.size());
  return Hex(key);
}

}  // namespace gemward::net
