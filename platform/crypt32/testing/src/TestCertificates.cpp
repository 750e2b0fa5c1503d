/*
 * Builds a small self-signed certificate with OpenSSL and returns its DER bytes. Each call makes a
 * new P-256 key, so two certificates with the same name still differ. Signing comes after every
 * field is set, because the signature covers them.
 */
#include "crypt32/testing/TestCertificates.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace crypt32::testing {
namespace {

constexpr time_t kNotBefore = 1700000000;

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

std::unique_ptr<EVP_PKEY, KeyDeleter> MakeKey() {
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
  if (!key) {
    throw std::runtime_error("no test key");
  }
  return key;
}

}  // namespace

std::vector<BYTE> MakeCertificate(const std::string& commonName) {
  const auto key = MakeKey();
  std::unique_ptr<X509, X509Deleter> certificate(X509_new());
  // X.509 versions are encoded from zero, so 2 means version 3.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
  // Fixed dates, so nothing depends on the wall clock.
  ASN1_TIME_set(X509_getm_notBefore(certificate.get()), kNotBefore);
  ASN1_TIME_set(X509_getm_notAfter(certificate.get()), kNotBefore + 3600);
  X509_set_pubkey(certificate.get(), key.get());
  // The name still belongs to the certificate and must not be freed here; entries added to it
  // change the subject in place.
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
    throw std::runtime_error("test certificate not signed");
  }
  // Starting from null makes i2d_X509 allocate the buffer itself, which is why OPENSSL_free
  // releases it below.
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate.get(), &der);
  if (length <= 0) {
    throw std::runtime_error("test certificate not encoded");
  }
  std::vector<BYTE> bytes(der, der + length);
  OPENSSL_free(der);
  return bytes;
}

}  // namespace crypt32::testing
