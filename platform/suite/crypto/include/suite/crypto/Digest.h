#pragma once

// Message digests computed piece by piece, for data that arrives in blocks (files read through a handle).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace suite::crypto {

enum class DigestAlgorithm { Md5, Sha1, Sha256 };

class Digest {
 public:
  explicit Digest(DigestAlgorithm algorithm);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void Update(std::span<const uint8_t> bytes);
  // The digest of everything given so far; the object then starts over.
  std::vector<uint8_t> Finish();

  static size_t SizeOf(DigestAlgorithm algorithm);
  static std::vector<uint8_t> Of(DigestAlgorithm algorithm, std::span<const uint8_t> bytes);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace suite::crypto
