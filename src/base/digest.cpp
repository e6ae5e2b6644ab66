/*
 * Hashes bytes with libsodium, which a static local starts once for the whole process, even when
 * threads race; its result is kept, so after a failed start each call throws.
 */
#include "base/digest.h"

#include <fmt/format.h>
#include <sodium.h>

#include <array>

namespace gemward {

std::string Digest(std::string_view bytes) {
  static const bool isReady = sodium_init() >= 0;
  if (!isReady) throw std::runtime_error("libsodium cannot start");
  std::array<unsigned char, crypto_generichash_BYTES> digest;
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  return fmt::format("{:02x}", fmt::join(digest, ""));
}

}  // namespace gemward
