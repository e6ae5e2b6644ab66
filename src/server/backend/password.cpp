/*
 * Checks the form of passwords and turns them into Argon2id hash strings with libsodium, against
 * which a password can later be verified.
 */
#include "server/backend/password.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace gemward::server {
namespace {

constexpr size_t kMinLength = 8;
constexpr size_t kMaxLength = 16;

}  // namespace

PasswordCost PasswordCost::Interactive() {
  return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::Cheapest() {
  return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

// Length is counted in bytes. The lambda takes unsigned char because std::isalnum is undefined for
// the negative values a plain char can hold.
bool IsValidPassword(const std::string& password) {
  return password.size() >= kMinLength && password.size() <= kMaxLength &&
         std::ranges::all_of(password, [](unsigned char byte) { return std::isalnum(byte); });
}

std::optional<std::string> HashPassword(const std::string& password, PasswordCost cost) {
  char hash[crypto_pwhash_argon2id_STRBYTES];
  // Calling sodium_init again is harmless: it returns 1 when already done, and only a negative
  // result is a failure.
  if (sodium_init() < 0 ||
      crypto_pwhash_argon2id_str(hash, password.data(), password.size(), cost.passes, cost.memoryBytes) != 0)
    return std::nullopt;
  return hash;
}

// A library that fails to start also gives false, just like a wrong password.
bool MatchesHash(const std::string& password, const std::string& hash) {
  return sodium_init() >= 0 &&
         crypto_pwhash_argon2id_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace gemward::server
