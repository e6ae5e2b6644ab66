/*
 * Makes a fresh Ed25519 key and a certificate signed by that same key, then writes both as PEM
 * into one file, the certificate first.
 */
#include "certificates/certificate.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace gemward {

Path WriteCertificate(const Path& file, const std::string& host) {
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
  const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()),
                             -1, -1, 0);
  // The subject serves as issuer too, so its CN has to be in place before this copies it.
  X509_set_issuer_name(certificate.get(), name);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key.get());
  // The signature covers the fields set above, so it comes last; Ed25519 takes no separate digest,
  // hence the null.
  X509_sign(certificate.get(), key.get(), nullptr);
  const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(file.c_str(), "w"), BIO_free);
  PEM_write_bio_X509(out.get(), certificate.get());
  PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  return file;
}

}  // namespace gemward
