#pragma once

// A self-signed TLS certificate with a fresh EC P-256 key, made when a test starts, for the host names it names:
// nothing secret is kept in the source tree.

#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace testing_support {

class TestCertificate {
 public:
  // The first name is the subject's common name; every name is a DNS name of the subject's alternative names.
  // Throws when the key or the certificate cannot be made.
  explicit TestCertificate(const std::vector<std::string>& hostNames);

  X509* Certificate() const { return certificate_.get(); }
  EVP_PKEY* Key() const { return key_.get(); }
  // The certificate in PEM, for a client that trusts it.
  std::string Pem() const;
  // The base64 of the SHA-256 of its public key (the DER SubjectPublicKeyInfo), as Chromium's
  // "--ignore-certificate-errors-spki-list" takes it.
  std::string SpkiSha256Base64() const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
  };

  std::unique_ptr<EVP_PKEY, KeyFree> key_;
  std::unique_ptr<X509, CertificateFree> certificate_;
};

}  // namespace testing_support
