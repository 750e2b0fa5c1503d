#pragma once

// The safe browser's command line: its language, its own profile folder, the fixed switches and the page to open.

#include <cstdint>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace sandbox {

inline constexpr uint32_t kBrowserFirstRun = 1;

// The browser's code of a language id ("de" for 0x407); null when the table has none.
const char16_t* BrowserLanguageCode(WORD languageId);

// The URL without the blanks around it; nothing when, inside its quotes, it could still pass switches or end the
// quoted argument: it begins with "/" or "-", or holds a double quote or a control character.
std::optional<std::u16string> UrlArgument(const std::u16string& url);

struct BrowserStart {
  uint32_t flags = 0;
  WORD languageId = 0;
  bool useWinsockDns = true;
  // Already checked by UrlArgument; none opens the browser's start page.
  std::optional<std::u16string> url;
};

std::u16string BrowserCommandLine(const BrowserStart& start);

// Whether the browser resolves names itself: unless the sandbox driver asks for secured DNS (`driver` as the
// driver's requests take it) and the component that gives it, "zis_cmp_secdns", is missing.
bool BrowserUsesWinsockDns(HANDLE driver);

}  // namespace sandbox
