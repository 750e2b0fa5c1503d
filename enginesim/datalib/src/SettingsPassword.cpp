/*
 * Stores a password as a salted SHA-256 digest and checks later attempts by repeating the
 * computation. Setting one draws a new salt and writes salt and hash as hex. Matching decodes the
 * salt and compares the hex digests. Removal blanks both entries instead of deleting them, so the
 * readers test for an empty hash as well as a missing one.
 */
#include "SettingsPassword.h"

#include <random>
#include <span>
#include <vector>

#include "EngineState.h"
#include "HexText.h"
#include "suite/crypto/Digest.h"

namespace enginesim {
namespace {

constexpr size_t kSaltSize = 16;

std::string SaltedHash(const std::string& salt, const std::u16string& password) {
  std::string bytes = salt;
  for (const char16_t unit : password) {
    // Low byte first whatever the machine's byte order: the unit 0x20AC adds AC, then 20. Changing
    // this order or the salt's place in front would make stored hashes stop matching.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  const std::vector<uint8_t> digest =
      suite::crypto::Digest::Of(suite::crypto::DigestAlgorithm::Sha256,
                                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return ToHex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string NewSalt() {
  std::random_device random;
  std::string salt;
  for (size_t i = 0; i < kSaltSize; ++i) {
    salt += static_cast<char>(random() & 0xFF);
  }
  return salt;
}

}  // namespace

DWORD SetSettingsPassword(suite::settings::StoreFile& store, const std::u16string& password) {
  if (password.empty()) {
    const DWORD status = store.Set(kStateSection, kStatePasswordSalt, "");
    return status != 0 ? status : store.Set(kStateSection, kStatePasswordHash, "");
  }
  // Fresh for each call, so setting the same password again gives a different hash.
  const std::string salt = NewSalt();
  // The store gets the salt as hex, but the hash is taken over the raw bytes, which is why
  // matching has to decode it first.
  const DWORD status = store.Set(kStateSection, kStatePasswordSalt, ToHex(salt));
  return status != 0 ? status : store.Set(kStateSection, kStatePasswordHash, SaltedHash(salt, password));
}

bool IsSettingsPasswordSet(suite::settings::StoreFile& store) {
  const std::optional<std::string> hash = store.Get(kStateSection, kStatePasswordHash);
  return hash && !hash->empty();
}

bool MatchesSettingsPassword(suite::settings::StoreFile& store, const std::u16string& password) {
  const std::optional<std::string> hash = store.Get(kStateSection, kStatePasswordHash);
  const std::optional<std::string> saltHex = store.Get(kStateSection, kStatePasswordSalt);
  const std::optional<std::string> salt = saltHex ? FromHex(*saltHex) : std::nullopt;
  // With no password set nothing matches, not even an empty attempt.
  if (!hash || hash->empty() || !salt) {
    return false;
  }
  return SaltedHash(*salt, password) == *hash;
}

}  // namespace enginesim
