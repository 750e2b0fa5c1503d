/*
 * Asks Windows which desktop receives input at the moment of the call and matches its name against
 * the secure desktop's; a desktop that cannot be opened counts as not secure.
 */
#include "sandbox/securedesktop/tray/SecureDesktopBridge.h"

#include <string_view>

#include "crt/CaseFold.h"
#include "crt/WinTypes.h"
#include "win32/ProcessSettings.h"
#include "win32/UserDesktops.h"

namespace notify {

bool IsInputDesktopSecure() {
  const HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (desktop == nullptr) {
    return false;
  }
  char16_t name[64] = {};
  const bool named = GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, nullptr) != FALSE;
  CloseDesktop(desktop);
  return named && crt::EqualsIgnoreAsciiCase(std::u16string_view(name), kSecureDesktopName);
}

}  // namespace notify
