#include "suite/crypto/Digest.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace suite::crypto {
namespace {

const EVP_MD* MethodOf(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::Md5:
      return EVP_md5();
    case DigestAlgorithm::Sha1:
      return EVP_sha1();
    case DigestAlgorithm::Sha256:
      break;
  }
  return EVP_sha256();
}

}  // namespace

struct Digest::Context {
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> handle{EVP_MD_CTX_new()};
  const EVP_MD* method = nullptr;

  void Start() {
    if (!handle || EVP_DigestInit_ex(handle.get(), method, nullptr) != 1) {
      throw std::bad_alloc();
    }
  }
};

Digest::Digest(DigestAlgorithm algorithm) : context_(std::make_unique<Context>()) {
  context_->method = MethodOf(algorithm);
  context_->Start();
}

Digest::~Digest() = default;

void Digest::Update(std::span<const uint8_t> bytes) {
  if (!bytes.empty()) {
    EVP_DigestUpdate(context_->handle.get(), bytes.data(), bytes.size());
  }
}

std::vector<uint8_t> Digest::Finish() {
  std::vector<uint8_t> digest(EVP_MD_get_size(context_->method));
  unsigned int size = 0;
  EVP_DigestFinal_ex(context_->handle.get(), digest.data(), &size);
  digest.resize(size);
  context_->Start();
  return digest;
}

size_t Digest::SizeOf(DigestAlgorithm algorithm) { return EVP_MD_get_size(MethodOf(algorithm)); }

std::vector<uint8_t> Digest::Of(DigestAlgorithm algorithm, std::span<const uint8_t> bytes) {
  Digest digest(algorithm);
  digest.Update(bytes);
  return digest.Finish();
}

}  // namespace suite::crypto
