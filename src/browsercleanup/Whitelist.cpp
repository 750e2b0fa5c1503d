/*
 * Keeps hashed browser and add-on pairs with their expiry times in a map that is read from the
 * registry once and written back whole. Load has to run before the object ends if the stored pairs
 * are to survive, because the destructor's Save replaces them with what the map holds.
 */
#include "browsercleanup/Whitelist.h"

#include <cstring>
#include <utility>
#include <vector>

#include "browsercleanup/RegistryKey.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"

namespace browsercleanup {

namespace {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;
constexpr unsigned kBitsPerByte = 8;
constexpr uint32_t kLowByte = 0xFF;

int32_t Now() { return static_cast<int32_t>(_time64(nullptr)); }

uint32_t Fnv1a(const std::u16string& text) {
  uint32_t hash = kFnvOffsetBasis;
  for (const char16_t unit : text) {
    // Takes the low byte first, so u'A' (0x0041) feeds 0x41 and then 0x00. Another order would
    // change the value names and orphan the stored pairs.
    for (const uint32_t byte : {unit & kLowByte, (unit >> kBitsPerByte) & kLowByte}) {
      hash = (hash ^ byte) * kFnvPrime;
    }
  }
  return hash;
}

// Data of another type or size gives 0, a time long past, so Contains drops the pair.
int32_t StoredExpiry(DWORD type, const std::vector<BYTE>& data) {
  int32_t expiry = 0;
  if (type == REG_DWORD && data.size() == sizeof expiry) {
    std::memcpy(&expiry, data.data(), sizeof expiry);
  }
  return expiry;
}

}  // namespace

Whitelist::Whitelist(std::u16string keyPath, std::u16string subkey)
    : keyPath_(std::move(keyPath)), subkey_(std::move(subkey)) {
  RegistryKey::Create(keyPath_.c_str(), KEY_READ | KEY_WRITE);
}

Whitelist::~Whitelist() { Save(); }

void Whitelist::Load() {
  RegistryKey key;
  if (key.Open((keyPath_ + u"\\" + subkey_).c_str()) != 0) {
    return;
  }
  RegistryKey::ValueNames names(key);
  for (std::u16string name; names.Next(name);) {
    DWORD type = REG_NONE;
    const std::vector<BYTE> data = key.ReadValue(name, type);
    expiries_.emplace(name, StoredExpiry(type, data));
  }
}

void Whitelist::Add(const std::u16string& browser, const std::u16string& pluginId, int32_t seconds) {
  // The sum is made in 64 bits because a signed 32-bit addition could overflow, which is
  // undefined.
  expiries_.emplace(MakeKey(browser, pluginId), static_cast<int32_t>(int64_t{Now()} + seconds));
}

bool Whitelist::Contains(const std::u16string& browser, const std::u16string& pluginId) {
  const auto found = expiries_.find(MakeKey(browser, pluginId));
  if (found != expiries_.end() && found->second >= Now()) {
    return true;
  }
  // Erasing matters for a later Add: emplace leaves an existing key alone, so an expired entry
  // left here would block the new expiry.
  if (found != expiries_.end()) {
    expiries_.erase(found);
  }
  return false;
}

std::u16string Whitelist::MakeKey(const std::u16string& browser, const std::u16string& pluginId) {
  return crt::Utf8ToUtf16(std::to_string(Fnv1a(browser + u":" + pluginId)));
}

void Whitelist::Save() const {
  RegistryKey list = RecreateSubkey(keyPath_, subkey_);
  for (const auto& [key, expiry] : expiries_) {
    list.WriteDword(key, static_cast<DWORD>(expiry));
  }
}

}  // namespace browsercleanup
