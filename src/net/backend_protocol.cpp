/*
 * Makes random secrets and unkeyed digests, both as lowercase hex, two digits to a byte:
 * libsodium's 32 bytes give 64 characters.
 */
#include "net/backend_protocol.h"

#include <fmt/format.h>
#include <sodium.h>

#include <array>
#include <stdexcept>

namespace gemward::net::backend {
namespace {

using Bytes = std::array<unsigned char, crypto_generichash_BYTES>;

// sodium_init gives 1 when it has already run, so repeating this before each use does no harm.
void StartSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string Hex(const Bytes& bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }

}  // namespace

std::string NewSecret() {
  StartSodium();
  Bytes bytes;
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes);
}

std::string Digest(std::string_view secret) {
  StartSodium();
  Bytes bytes;
  crypto_generichash(bytes.data(), bytes.size(), reinterpret_cast<const unsigned char*>(secret.data()),
                     secret.size(), nullptr, 0);
  return Hex(bytes);
}

}  // namespace gemward::net::backend
