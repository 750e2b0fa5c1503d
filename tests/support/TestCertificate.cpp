/*
 * Makes a self-signed server certificate with a fresh P-256 key for the given host names, and
 * exports it as PEM or as the hash of its public key. The constructor fills in the fields, then
 * the extensions, and signs last, because the signature covers all of them. A step that fails
 * throws with its name, so a finished object holds a signed certificate and its key.
 */
#include "TestCertificate.h"

#include <cstdint>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/x509v3.h>

namespace testing_support {
namespace {

constexpr long kOneDay = 24L * 60 * 60;
// Valid from a day ago, so that a clock a little behind still accepts it, for a month.
constexpr long kValidDays = 30;

void Require(bool done, const char* what) {
  if (!done) {
    throw std::runtime_error(std::string("test certificate: ") + what);
  }
}

// The certificate is passed as both issuer and subject, being self-signed. The value is in
// OpenSSL's configuration syntax, and -1 appends the extension after those already there.
void AddExtension(X509* certificate, int id, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  const std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> extension(
      X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str()), &X509_EXTENSION_free);
  Require(extension != nullptr && X509_add_ext(certificate, extension.get(), -1) == 1, "an extension");
}

void SetRandomSerial(X509* certificate) {
  unsigned char bytes[16];
  Require(RAND_bytes(bytes, sizeof(bytes)) == 1, "a serial number");
  bytes[0] &= 0x7F;  // positive
  const std::unique_ptr<BIGNUM, decltype(&BN_free)> number(BN_bin2bn(bytes, sizeof(bytes), nullptr), &BN_free);
  // Writes into the certificate's own serial number, which X509_get_serialNumber points to.
  Require(number != nullptr && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate)) != nullptr,
          "a serial number");
}

}  // namespace

TestCertificate::TestCertificate(const std::vector<std::string>& hostNames) {
  // The first name becomes the common name below, so the list may not be empty.
  Require(!hostNames.empty(), "no host name");
  key_.reset(EVP_EC_gen("P-256"));
  Require(key_ != nullptr, "an EC key");
  certificate_.reset(X509_new());
  X509* certificate = certificate_.get();
  // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
  Require(certificate != nullptr && X509_set_version(certificate, 2) == 1, "a certificate");
  SetRandomSerial(certificate);
  // Both times are offsets from now: a day back and 30 days ahead, 31 days in all.
  Require(X509_gmtime_adj(X509_getm_notBefore(certificate), -kOneDay) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(certificate), kValidDays * kOneDay) != nullptr,
          "its validity");
  // Points into the certificate, so the entry is added in place. The issuer is set from it
  // afterwards, as a copy, and must find the name complete.
  X509_NAME* subject = X509_get_subject_name(certificate);
  Require(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>(hostNames[0].c_str()), -1, -1, 0) == 1 &&
              X509_set_issuer_name(certificate, subject) == 1 && X509_set_pubkey(certificate, key_.get()) == 1,
          "its names and key");
  std::string alternativeNames;
  for (const std::string& name : hostNames) {
    // Two names give "DNS:a.test,DNS:b.test".
    alternativeNames += (alternativeNames.empty() ? "DNS:" : ",DNS:") + name;
  }
  AddExtension(certificate, NID_subject_alt_name, alternativeNames);
  AddExtension(certificate, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(certificate, NID_ext_key_usage, "serverAuth");
  // Returns the size of the signature, or 0 on failure, hence the comparison with 0 instead of 1.
  Require(X509_sign(certificate, key_.get(), EVP_sha256()) > 0, "its signature");
}

std::string TestCertificate::Pem() const {
  const std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), &BIO_free);
  Require(memory != nullptr && PEM_write_bio_X509(memory.get(), certificate_.get()) == 1, "its PEM");
  char* data = nullptr;
  const long length = BIO_get_mem_data(memory.get(), &data);
  // The data belongs to the memory BIO and has no terminating zero, so it is copied by length
  // before the BIO is freed.
  return std::string(data, static_cast<size_t>(length));
}

std::string TestCertificate::SpkiSha256Base64() const {
  unsigned char* der = nullptr;
  // Given a null pointer, OpenSSL allocates the buffer itself, which is why it is freed below. The
  // encoding holds the key's algorithm along with the key.
  const int length = i2d_PUBKEY(key_.get(), &der);
  Require(length > 0, "its public key");
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(der, static_cast<size_t>(length), digest);
  OPENSSL_free(der);
  // Four characters for each three bytes, rounded up, and the terminating zero.
  unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  const int written = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  // The count leaves out the terminating zero, so the string has 44 characters.
  return std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(written));
}

}  // namespace testing_support
