/*
 * Turns the program id Windows stores for the user's http choice into a browser key. A key that
 * cannot be opened, a value that is not REG_SZ and an unknown program id all end as an empty text.
 */
#include "DefaultBrowser.h"

#include <vector>

#include "BrowserProfiles.h"
#include "crt/ErrorCodes.h"
#include "registry/Registry.h"

namespace enginesim::browsercleanup {
namespace {

std::u16string ChosenProgId() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kHttpUserChoiceKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<char16_t> text(260, u'\0');
  DWORD type = 0;
  // One element is held back from the size, so the text ends in a zero even when the stored value
  // has none.
  DWORD size = static_cast<DWORD>((text.size() - 1) * sizeof(char16_t));
  const LSTATUS read = RegQueryValueExW(key, u"ProgId", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text.data()) : std::u16string();
}

}  // namespace

std::string DefaultBrowserKey() {
  const std::u16string progId = ChosenProgId();
  if (progId == u"ChromeHTML") {
    return kChrome;
  }
  if (progId.starts_with(u"ChromiumHTM")) {
    return kChromium;
  }
  if (progId.starts_with(u"FirefoxURL")) {
    return kFirefox;
  }
  return {};
}

}  // namespace enginesim::browsercleanup
