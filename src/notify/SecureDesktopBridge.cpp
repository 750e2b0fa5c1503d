#include "notify/SecureDesktopBridge.h"

#include <string_view>

#include "crt/CaseFold.h"
#include "crt/WinTypes.h"
#include "win32/MessageQueue.h"
#include "win32/ProcessSettings.h"

namespace notify {

bool IsInputDesktopSecure() {
  // The input desktop is the one the UI thread's windows take their input on.
  const HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  char16_t name[64] = {};
  if (desktop == nullptr || !GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, nullptr)) {
    return false;
  }
  return crt::EqualsIgnoreAsciiCase(std::u16string_view(name), kSecureDesktopName);
}

}  // namespace notify
