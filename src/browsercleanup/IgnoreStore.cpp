/*
 * Loads and saves the set of ignored add-on keys as masked binary registry values. Load merges
 * what is stored into the set in memory, and Save writes the whole set back, so a caller that
 * skips Load before Save drops the stored keys.
 */
#include "browsercleanup/IgnoreStore.h"

#include <utility>
#include <vector>

#include "browsercleanup/RegistryKey.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"

namespace browsercleanup {

namespace {

constexpr char16_t kTimeValue[] = u"ts";
constexpr char16_t kZeroValue[] = u"val";

std::vector<BYTE> Masked(const std::string& key) {
  std::vector<BYTE> bytes(key.begin(), key.end());
  for (BYTE& byte : bytes) {
    // Exclusive-or with the same byte undoes itself, so Unmasked uses the same mask: 'a' (0x61) is
    // stored as 0xC6 and read back as 0x61.
    byte ^= kIgnoreKeyMask;
  }
  return bytes;
}

std::string Unmasked(const std::vector<BYTE>& bytes) {
  std::string key(bytes.begin(), bytes.end());
  for (char& byte : key) {
    byte = static_cast<char>(static_cast<unsigned char>(byte) ^ kIgnoreKeyMask);
  }
  return key;
}

}  // namespace

bool IsIgnoreStoreBookkeeping(const std::u16string& valueName) {
  return valueName == kTimeValue || valueName == kZeroValue;
}

IgnoreStore::IgnoreStore(std::u16string keyPath, std::u16string subkey)
    : keyPath_(std::move(keyPath)), subkey_(std::move(subkey)) {
  RegistryKey::Create(keyPath_.c_str(), KEY_READ | KEY_WRITE);
}

void IgnoreStore::Load() {
  RegistryKey key;
  if (key.Open((keyPath_ + u"\\" + subkey_).c_str()) != 0) {
    return;
  }
  RegistryKey::ValueNames names(key);
  for (std::u16string name; names.Next(name);) {
    // The time and the zero share the subkey with the keys and must not be unmasked as if they
    // were add-ons.
    if (IsIgnoreStoreBookkeeping(name)) {
      continue;
    }
    const std::string stored = Unmasked(key.ReadBinary(name));
    if (!stored.empty()) {
      keys_.insert(stored);
    }
  }
}

void IgnoreStore::Save() const {
  // Starting from a fresh subkey removes the values of erased keys, which would otherwise return
  // on the next Load.
  RegistryKey store = RecreateSubkey(keyPath_, subkey_);
  size_t position = 0;
  for (const std::string& key : keys_) {
    if (!key.empty()) {
      store.WriteValue(crt::Utf8ToUtf16(std::to_string(position)), REG_BINARY, Masked(key));
    }
    // Counts skipped empty keys too, so value names may have a gap; Load ignores the numbers.
    ++position;
  }
  store.WriteDword(kTimeValue, static_cast<DWORD>(_time64(nullptr)));
  store.WriteDword(kZeroValue, 0);
}

}  // namespace browsercleanup
