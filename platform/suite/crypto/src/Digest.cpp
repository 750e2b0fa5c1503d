/*
 * Computes MD5, SHA-1 and SHA-256 through GLib's GChecksum. The constructor opens a checksum,
 * Update feeds it, and Finish reads the result and resets it for the next message; Of runs that
 * sequence once for data already in memory.
 */
#include "suite/crypto/Digest.h"

#include <new>

#include <glib.h>

namespace suite::crypto {
namespace {

// glib's checksums: the start hashes before anything else needs libcrypto, and glib is loaded anyway.
GChecksumType TypeOf(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::Md5:
      return G_CHECKSUM_MD5;
    case DigestAlgorithm::Sha1:
      return G_CHECKSUM_SHA1;
    case DigestAlgorithm::Sha256:
      break;
  }
  return G_CHECKSUM_SHA256;
}

}  // namespace

struct Digest::Context {
  struct Free {
    void operator()(GChecksum* checksum) const { g_checksum_free(checksum); }
  };
  std::unique_ptr<GChecksum, Free> handle;
  size_t size = 0;
};

Digest::Digest(DigestAlgorithm algorithm) : context_(std::make_unique<Context>()) {
  context_->handle.reset(g_checksum_new(TypeOf(algorithm)));
  if (!context_->handle) {
    throw std::bad_alloc();
  }
  context_->size = SizeOf(algorithm);
}

// Defined here because destroying the unique_ptr needs the complete Context.
Digest::~Digest() = default;

void Digest::Update(std::span<const uint8_t> bytes) {
  if (!bytes.empty()) {
    g_checksum_update(context_->handle.get(), bytes.data(), static_cast<gssize>(bytes.size()));
  }
}

std::vector<uint8_t> Digest::Finish() {
  std::vector<uint8_t> digest(context_->size);
  gsize size = digest.size();
  // Reading the digest closes the checksum to further updates, hence the reset below. The size
  // goes in as the buffer's capacity and comes back as the bytes written.
  g_checksum_get_digest(context_->handle.get(), digest.data(), &size);
  digest.resize(size);
  g_checksum_reset(context_->handle.get());
  return digest;
}

size_t Digest::SizeOf(DigestAlgorithm algorithm) {
  return static_cast<size_t>(g_checksum_type_get_length(TypeOf(algorithm)));
}

std::vector<uint8_t> Digest::Of(DigestAlgorithm algorithm, std::span<const uint8_t> bytes) {
  Digest digest(algorithm);
  digest.Update(bytes);
  return digest.Finish();
}

}  // namespace suite::crypto
