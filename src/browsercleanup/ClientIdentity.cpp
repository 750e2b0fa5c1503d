/*
 * Reads the clean-up installation's identity values from the clean-up key and supplies a fallback
 * for each. Only the GUID is ever written: the first caller that finds none creates and stores it,
 * while the partner and debug readers just open the key.
 */
#include "browsercleanup/ClientIdentity.h"

#include <array>

#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/RegistryKey.h"
#include "com/Guid.h"
#include "crt/Lock.h"

namespace browsercleanup {

namespace {

constexpr char16_t kGuidValue[] = u"BCU_GUID";
constexpr char16_t kPartnerValue[] = u"PartnerID";
constexpr char16_t kDebugValue[] = u"Debug";
constexpr char16_t kDefaultPartner[] = u"zemrobcl";
constexpr DWORD kTextCapacity = 260;
constexpr int kGuidTextCapacity = 64;

crt::Mutex& GuidLock() {
  static crt::Mutex lock;
  return lock;
}

}  // namespace

std::u16string CreateGuidString() {
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) {
    return {};
  }
  // The braced form needs 38 characters and a terminator, so 64 leaves room.
  std::array<char16_t, kGuidTextCapacity> text{};
  return StringFromGUID2(guid, text.data(), kGuidTextCapacity) > 0 ? text.data() : std::u16string();
}

std::u16string GetBcuGuid() {
  // Held across read, creation and write; otherwise two threads could both find no id and return
  // different ones.
  const crt::MutexLock guard(GuidLock());
  RegistryKey key = RegistryKey::Create(kCleanupKeyPath, KEY_READ | KEY_WRITE);
  std::u16string guid = key.ReadText(kGuidValue, kTextCapacity);
  if (guid.empty()) {
    // If no GUID can be made, empty text is stored and returned, and the next call tries again.
    guid = CreateGuidString();
    key.WriteText(kGuidValue, guid);
  }
  return guid;
}

std::u16string GetPartnerId() {
  RegistryKey key;
  key.Open(kCleanupKeyPath);
  const std::u16string partner = key.ReadText(kPartnerValue, kTextCapacity);
  return partner.empty() ? kDefaultPartner : partner;
}

bool IsDebugMode() {
  RegistryKey key;
  key.Open(kCleanupKeyPath);
  return key.ReadDword(kDebugValue).value_or(0) != 0;
}

}  // namespace browsercleanup
