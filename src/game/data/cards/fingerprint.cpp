/*
 * Hashes the text form of the values, so their order counts, and gives an empty string if SHA1
 * fails.
 */
#include "game/data/cards/fingerprint.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace gemward {

std::string Fingerprint(const JsonArray& values) {
  const std::string text = ToText(values);
  unsigned char digest[SHA_DIGEST_LENGTH];
  if (!SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest)) return {};
  unsigned char encoded[EVP_ENCODE_LENGTH(SHA_DIGEST_LENGTH)];
  // The 20 digest bytes become 28 characters; the returned length leaves out the closing NUL.
  return {encoded, encoded + EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH)};
}

}  // namespace gemward
