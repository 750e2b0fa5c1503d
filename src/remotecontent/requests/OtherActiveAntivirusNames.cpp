/*
 * Keeps a cached, comma-joined list of other active anti-virus products, so that building a
 * request need not wait for a Security Center query each time. The refresh first claims its turn
 * under the lock, then queries and joins without holding it, and takes the lock again only to
 * store the text. Readers get a copy and may see the previous text while a refresh is running.
 */
#include "remotecontent/requests/OtherActiveAntivirusNames.h"

#include <cstdint>
#include <list>

#include "crt/Lock.h"
#include "crt/TimeZone.h"
#include "remotecontent/requests/SecurityCenterProducts.h"

namespace {

constexpr int64_t kRefreshSeconds = 86'400;
// The program's own product, which is never "another" one.
constexpr std::u16string_view kOwnProductName = u"zemro! Antivirus";
constexpr uint32_t kProtectionStateShift = 12;
constexpr uint32_t kProtectionStateMask = 0xF;
constexpr uint32_t kProtectionOn = 1;

struct AntivirusNames {
  crt::Mutex lock;
  std::u16string text ZM_GUARDED_BY(lock);
  int64_t refreshed ZM_GUARDED_BY(lock) = 0;
};

AntivirusNames& Names() {
  static AntivirusNames names;
  return names;
}

// Claims the refresh when it is due, so that a request on another thread does not query as well.
bool ClaimRefresh(int64_t now) {
  AntivirusNames& names = Names();
  const crt::MutexLock guard(names.lock);
  // With a refresh at 1,000, calls from 1,001 to 87,400 are turned away and 87,401 claims the next
  // one; 0 means that none has been claimed yet.
  if (names.refreshed != 0 && names.refreshed < now && now - names.refreshed <= kRefreshSeconds) {
    return false;
  }
  names.refreshed = now;
  return true;
}

// Works on the unsigned value so the shift brings in zeros: 0x61100 gives 0x61, then 1, which is
// on; 0x60100 gives 0, and the -1 of an unknown state gives 15, both off.
bool IsProtectionOn(int32_t productState) {
  return (static_cast<uint32_t>(productState) >> kProtectionStateShift & kProtectionStateMask) == kProtectionOn;
}

std::u16string JoinOtherActiveNames(const std::list<SecurityCenterProduct>& products) {
  std::u16string text;
  for (const SecurityCenterProduct& product : products) {
    if (IsProtectionOn(product.productState) && product.displayName != kOwnProductName) {
      if (!text.empty()) {
        text += u',';
      }
      text += product.displayName;
    }
  }
  return text;
}

}  // namespace

void GetOtherActiveAntivirusNames() {
  if (!ClaimRefresh(_time64(nullptr))) {
    return;
  }
  std::list<SecurityCenterProduct> products;
  if (QuerySecurityCenterProducts(products) != 0) {
    // The list may hold products found before the failure; they are dropped with it.
    return;
  }
  std::u16string text = JoinOtherActiveNames(products);
  AntivirusNames& names = Names();
  const crt::MutexLock guard(names.lock);
  names.text = std::move(text);
}

std::u16string OtherActiveAntivirusNames() {
  AntivirusNames& names = Names();
  const crt::MutexLock guard(names.lock);
  return names.text;
}
