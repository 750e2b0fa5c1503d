/*
 * Keeps a settings password in a StoreFile as a salt and a SHA-256 hash, both in hex under one
 * section. Setting draws a fresh salt and hashes it with the password; matching reads that salt
 * back, hashes the candidate the same way and compares the hex text. An empty hash stands for no
 * password, which is what setting an empty one leaves.
 */
#include "suite/settings/SettingsPassword.h"

#include <random>
#include <span>
#include <vector>

#include "crt/HexText.h"
#include "suite/crypto/Digest.h"

namespace suite::settings {
namespace {

constexpr size_t kSaltSize = 16;

// The salt's bytes come first, then each UTF-16 unit low byte first, so u"A" (0x0041) adds 41 00.
// Stored hashes depend on this layout: after a change to it, existing passwords stop matching.
std::string SaltedHash(const std::string& salt, std::u16string_view password) {
  std::string bytes = salt;
  for (const char16_t unit : password) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  const std::vector<uint8_t> digest =
      suite::crypto::Digest::Of(suite::crypto::DigestAlgorithm::Sha256,
                                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return crt::ToHex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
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

DWORD SetSettingsPassword(suite::settings::StoreFile& store, std::u16string_view password) {
  if (password.empty()) {
    const DWORD status = store.Set(kPasswordSection, kPasswordSaltKey, "");
    return status != 0 ? status : store.Set(kPasswordSection, kPasswordHashKey, "");
  }
  const std::string salt = NewSalt();
  const DWORD status = store.Set(kPasswordSection, kPasswordSaltKey, crt::ToHex(salt));
  return status != 0 ? status : store.Set(kPasswordSection, kPasswordHashKey, SaltedHash(salt, password));
}

bool IsSettingsPasswordSet(suite::settings::StoreFile& store) {
  const std::optional<std::string> hash = store.Get(kPasswordSection, kPasswordHashKey);
  return hash && !hash->empty();
}

// With no password set this is false even for an empty candidate; IsSettingsPasswordSet tells that
// case apart.
bool MatchesSettingsPassword(suite::settings::StoreFile& store, std::u16string_view password) {
  const std::optional<std::string> hash = store.Get(kPasswordSection, kPasswordHashKey);
  const std::optional<std::string> saltHex = store.Get(kPasswordSection, kPasswordSaltKey);
  const std::optional<std::string> salt = saltHex ? crt::FromHex(*saltHex) : std::nullopt;
  if (!hash || hash->empty() || !salt) {
    return false;
  }
  return SaltedHash(*salt, password) == *hash;
}

}  // namespace suite::settings
