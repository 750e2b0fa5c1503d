/*
 * Checks an address and opens it by the first way that works: the engine's browser launcher, the
 * shell's own handler, then Internet Explorer by name. OpenInUsersBrowser goes on only with what
 * OpenableAddress returned, so the check and the cut hold for all three ways.
 */
#include "app/object/BrowserAddresses.h"

#include <cstdint>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "shell/Shell.h"
#include "suite/log/LogModule.h"
#include "utilities/WebAddress.h"
#include "win32/WindowStyles.h"

namespace {

constexpr size_t kLongestAddress = 2048;
constexpr DWORD kWarningLevel = 3;
constexpr DWORD kOpenInPreferredBrowser = 1;
// ShellExecute answers a value above this on success.
constexpr intptr_t kLastShellError = 32;

}  // namespace

std::optional<std::u16string> OpenableAddress(const std::u16string& url) {
  // Cut before the check, so that the text checked is exactly the text opened.
  std::u16string address = url.substr(0, kLongestAddress);
  if (!IsOpenableAddress(address)) {
    logDebugA(kWarningLevel, "Address not opened: not a web or mail address");
    return std::nullopt;
  }
  return address;
}

void OpenInUsersBrowser(ZmAppContext& context, const std::u16string& url, bool preferEngineBrowser) {
  const std::optional<std::u16string> address = OpenableAddress(url);
  if (!address) {
    return;
  }
  if (IZemroCore* core = context.Core(); core != nullptr && preferEngineBrowser) {
    int32_t dontUseChrome = 0;
    // A setting that cannot be read counts as 0, which leaves the launcher allowed.
    if (core->GetPropertyInt(settings_keys::kDontUseChrome, &dontUseChrome) != 0) {
      dontUseChrome = 0;
    }
    if (dontUseChrome == 0 && core->LaunchChrome(kOpenInPreferredBrowser, address->c_str()) == 0) {
      return;
    }
  }
  const HWND owner = context.MainWindowHandle();
  // The returned handle is only a number: 31, for example, means no program is associated, and
  // leads to the fallback below.
  const auto opened =
      reinterpret_cast<intptr_t>(ShellExecuteW(owner, u"open", address->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (opened <= kLastShellError) {
    ShellExecuteW(owner, u"open", u"iexplore.exe", address->c_str(), nullptr, SW_SHOWNORMAL);
  }
}
